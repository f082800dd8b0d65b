// Flicker: pixels of a resized animation that change on the screen although
// every source pixel they are made from holds still. Both animations come as
// frames as they play, raw RGB (8 bits a channel, frames one after the
// other, as ImageMagick's coalesce writes rgb:-); each source frame is paired
// with the output frame shown at its start (one index a source frame, as
// frame_psnr takes them). An output pixel is made from the source pixels
// within the filter's reach of its centre: one source pixel each side when
// enlarging, the shrink factor each side when shrinking (FreeImage's
// bilinear filter widened), and one more for rounding.
//   held_pixels SW SH SOURCE.rgb OW OH OUTPUT.rgb INDEX...
// Prints "held_moved=N largest=L": N output pixels counted once for each
// moment they change while held, L the largest change of one channel.
#include <algorithm>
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
    if (argc < 8) {
        std::fprintf(stderr, "usage: held_pixels SW SH SOURCE.rgb OW OH OUTPUT.rgb INDEX...\n");
        return 2;
    }
    const long sw = std::atol(argv[1]), sh = std::atol(argv[2]), ow = std::atol(argv[4]), oh = std::atol(argv[5]);
    const std::vector<unsigned char> source = readAll(argv[3]), output = readAll(argv[6]);
    const std::size_t sourceFrame = std::size_t(sw) * sh * 3, outputFrame = std::size_t(ow) * oh * 3;
    const std::size_t frames = argc - 7;
    if (sw <= 0 || sh <= 0 || ow <= 0 || oh <= 0 || source.size() != frames * sourceFrame ||
        output.size() % outputFrame != 0) {
        std::fprintf(stderr, "held_pixels: sizes do not match\n");
        return 1;
    }
    const double sx = double(sw) / ow, sy = double(sh) / oh;
    const long rx = long(std::ceil(std::max(1.0, sx))) + 1, ry = long(std::ceil(std::max(1.0, sy))) + 1;
    std::size_t heldMoved = 0;
    int largest = 0;
    for (std::size_t f = 1; f < frames; ++f) {
        const std::size_t before = std::strtoul(argv[6 + f], nullptr, 10), now = std::strtoul(argv[7 + f], nullptr, 10);
        if (before == now) continue;
        if ((std::max(before, now) + 1) * outputFrame > output.size()) return 1;
        const unsigned char* was = source.data() + (f - 1) * sourceFrame;
        const unsigned char* is = source.data() + f * sourceFrame;
        std::vector<long> changed((sw + 1) * (sh + 1));
        for (long y = 0; y < sh; ++y)
            for (long x = 0; x < sw; ++x) {
                std::size_t i = (std::size_t(y) * sw + x) * 3;
                long c = std::equal(was + i, was + i + 3, is + i) ? 0 : 1;
                changed[(y + 1) * (sw + 1) + x + 1] =
                    c + changed[y * (sw + 1) + x + 1] + changed[(y + 1) * (sw + 1) + x] - changed[y * (sw + 1) + x];
            }
        const unsigned char* shownBefore = output.data() + before * outputFrame;
        const unsigned char* shownNow = output.data() + now * outputFrame;
        for (long y = 0; y < oh; ++y) {
            long cy = long(std::floor((y + 0.5) * sy));
            long y0 = std::max(0L, cy - ry), y1 = std::min(sh, cy + ry + 1);
            for (long x = 0; x < ow; ++x) {
                std::size_t i = (std::size_t(y) * ow + x) * 3;
                if (std::equal(shownBefore + i, shownBefore + i + 3, shownNow + i)) continue;
                long cx = long(std::floor((x + 0.5) * sx));
                long x0 = std::max(0L, cx - rx), x1 = std::min(sw, cx + rx + 1);
                long inReach = changed[y1 * (sw + 1) + x1] - changed[y0 * (sw + 1) + x1] - changed[y1 * (sw + 1) + x0] +
                               changed[y0 * (sw + 1) + x0];
                if (inReach) continue;
                ++heldMoved;
                for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(shownBefore[i + c]) - int(shownNow[i + c])));
            }
        }
    }
    std::printf("held_moved=%zu largest=%d\n", heldMoved, largest);
    return 0;
}
