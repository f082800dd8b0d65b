// The PSNR of an animation's frames against reference frames, both raw RGB
// (8 bits a channel, frames one after the other, as ImageMagick writes rgb:-).
// Frames are paired by the output frame shown at each reference frame's
// start, given as one index a reference frame: merged frames keep their
// place in time.
//   frame_psnr WIDTH HEIGHT REFERENCE.rgb OUTPUT.rgb INDEX...
// Prints "psnr=P frames=N" (P over all pixels of all reference frames).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

static std::vector<unsigned char> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: frame_psnr WIDTH HEIGHT REFERENCE.rgb OUTPUT.rgb INDEX...\n");
        return 2;
    }
    std::size_t frameBytes = std::size_t(std::atol(argv[1])) * std::atol(argv[2]) * 3;
    std::vector<unsigned char> reference = readAll(argv[3]), output = readAll(argv[4]);
    std::size_t frames = argc - 5;
    if (frameBytes == 0 || reference.size() != frames * frameBytes || output.size() % frameBytes != 0) {
        std::fprintf(stderr,
                     "frame_psnr: sizes do not match (%zu reference bytes, %zu "
                     "output bytes, %zu frames)\n",
                     reference.size(), output.size(), frames);
        return 1;
    }
    double squared = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t shown = std::strtoul(argv[5 + f], nullptr, 10);
        if ((shown + 1) * frameBytes > output.size()) return 1;
        const unsigned char* a = reference.data() + f * frameBytes;
        const unsigned char* b = output.data() + shown * frameBytes;
        for (std::size_t i = 0; i < frameBytes; ++i) {
            int d = int(a[i]) - int(b[i]);
            squared += double(d * d);
        }
    }
    double mse = squared / (double(frames) * frameBytes);
    std::printf("psnr=%.2f frames=%zu\n", mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, frames);
    return 0;
}
