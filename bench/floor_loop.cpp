// The floor: what one conversion per photo costs with nothing spared.
// libjpeg-turbo (Debian's libjpeg62-turbo) decodes each JPEG straight to
// BGR, FreeImage's pixel order, at the scale Pixmere decodes it at
// (jpeg/jpeg_scale.h) and with FreeImage's decode settings, into one buffer
// reused from photo to photo; FreeImage rescales it with the same filter and
// encodes the same JPEG.
// GIFs take the bare FreeImage road. Native, no window, no checks.
// With --decode-only, each photo is only decoded, into one row used again
// for every row: the decode's own floor. Width 320 unless --width=N.
// Also measures what first touching one photo's bitmap of fresh pages costs
// here (mapping, the page faults and zeroing), the price the kept blocks
// avoid. Prints "seconds=S peak_mib=M images=N fresh_pages_ms=F".
#include <FreeImage.h>
#include <jpeglib.h>
#include <sys/mman.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "jpeg/jpeg_scale.h"

namespace {

unsigned heightFor(unsigned width, unsigned w, unsigned h) {
    float p = static_cast<float>(100.0L * (static_cast<long double>(width) / w));
    int height = static_cast<int>(std::nearbyint(static_cast<long double>(p) * (h / 100.0L)));
    return height < 1 ? 1 : height;
}

// The photo decoded into `pixels` (rows top-down, BGR) at the scale an
// output `targetWidth` wide needs; `frameWidth` and `frameHeight` are the
// frame's, `width` and `height` what was decoded. False when it is no JPEG
// libjpeg can decode.
bool decodeBgr(const std::string& path, unsigned targetWidth, bool oneRow, std::vector<unsigned char>& pixels,
               unsigned& frameWidth, unsigned& frameHeight, unsigned& width, unsigned& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    frameWidth = info.image_width;
    frameHeight = info.image_height;
    info.scale_num = 1;
    info.scale_denom = decodeReduction(frameWidth, frameHeight, static_cast<int>(targetWidth),
                                       static_cast<int>(heightFor(targetWidth, frameWidth, frameHeight)));
    // FreeImage's settings for the program's flags: the accurate IDCT and
    // fancy upsampling for a whole decode, the fast ones at a reduction.
    bool whole = info.scale_denom <= 1;
    info.dct_method = whole ? JDCT_ISLOW : JDCT_IFAST;
    info.do_fancy_upsampling = whole ? TRUE : FALSE;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    std::size_t pitch = static_cast<std::size_t>(width) * 3;
    // Decoding alone goes into one row, used again for every row.
    std::size_t rows = oneRow ? 1 : height;
    if (pixels.size() < pitch * rows) pixels.resize(pitch * rows);
    while (info.output_scanline < height) {
        JSAMPROW row = pixels.data() + (oneRow ? 0 : pitch * info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// The mean cost of mapping, first touching and unmapping a block of this size.
double freshPagesMilliseconds(std::size_t bytes, int times) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return 0;
        std::memset(block, 1, bytes);
        munmap(block, bytes);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / times;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 320;
    bool decodeOnly = false;
    for (; argc > 1 && std::string(argv[1]).rfind("--", 0) == 0; --argc, ++argv) {
        std::string option = argv[1];
        if (option == "--decode-only") decodeOnly = true;
        else if (option.rfind("--width=", 0) == 0) width = static_cast<unsigned>(std::stoul(option.substr(8)));
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_loop [--width=N] [--decode-only] OUTPUT_FOLDER IMAGE...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    std::string out = argv[1];
    std::vector<unsigned char> pixels;
    int images = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        std::string name = path.substr(path.rfind('/') + 1);
        std::string target = out + "/" + name;
        bool gif = name.size() > 4 && name.substr(name.size() - 4) == ".gif";
        if (gif) {
            FIBITMAP* decoded = FreeImage_Load(FIF_GIF, path.c_str(), 0);
            FIBITMAP* loaded = FreeImage_ConvertTo24Bits(decoded);
            FreeImage_Unload(decoded);
            unsigned w = FreeImage_GetWidth(loaded), h = FreeImage_GetHeight(loaded);
            FIBITMAP* rescaled = FreeImage_Rescale(loaded, width, heightFor(width, w, h), FILTER_BILINEAR);
            FIBITMAP* reduced = FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT);
            images += FreeImage_Save(FIF_GIF, reduced, target.c_str(), 0);
            FreeImage_Unload(reduced);
            FreeImage_Unload(rescaled);
            FreeImage_Unload(loaded);
            continue;
        }
        unsigned frameWidth = 0, frameHeight = 0, w = 0, h = 0;
        if (!decodeBgr(path, width, decodeOnly, pixels, frameWidth, frameHeight, w, h)) continue;
        if (decodeOnly) {
            ++images;
            continue;
        }
        // A header-only bitmap over the reused buffer: no copy, no allocation
        // of pixels.
        FIBITMAP* wrapped = FreeImage_ConvertFromRawBitsEx(FALSE, pixels.data(), FIT_BITMAP, w, h, w * 3, 24,
                                                           FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK,
                                                           TRUE);
        FIBITMAP* rescaled =
            FreeImage_Rescale(wrapped, width, heightFor(width, frameWidth, frameHeight), FILTER_BILINEAR);
        images += FreeImage_Save(FIF_JPEG, rescaled, target.c_str(), JPEG_QUALITYNORMAL | JPEG_OPTIMIZE);
        FreeImage_Unload(rescaled);
        FreeImage_Unload(wrapped);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double freshPages = freshPagesMilliseconds(std::size_t(4000) * 3000 * 3, 10);
    std::printf("seconds=%.4f peak_mib=%ld images=%d fresh_pages_ms=%.2f\n", seconds, peakMemoryMebibytes(), images,
                freshPages);
    FreeImage_DeInitialise();
    return 0;
}
