// Pixmere's fixed work per photo, step by step, natively: what it does
// besides FreeImage's own load, rescale and encode. Per photo it times
//   read:   the whole file into the buffer kept from one photo to the next,
//   checks: the JPEG or GIF structure checks on those bytes,
//   write:  the whole-or-absent write of the output (temporary, fsync,
//           rename), the output being FreeImage's encoding of the photo at
//           width 320 (made untimed).
// Prints "read_ms=R checks_ms=C write_ms=W images=N", means per photo.
#include <FreeImage.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gif/gif_check.h"
#include "jpeg/jpeg_verdict.h"
#include "platform/posix_whole_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool readWhole(const std::string& path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    bool whole = !std::ferror(file);
    std::fclose(file);
    return whole;
}

// The photo at width 320 as FreeImage encodes it; empty when it cannot be.
std::vector<unsigned char> encodedOutput(const std::vector<unsigned char>& bytes, bool gif) {
    std::vector<unsigned char> result;
    FIMEMORY* in = FreeImage_OpenMemory(const_cast<unsigned char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    FIBITMAP* loaded = FreeImage_LoadFromMemory(gif ? FIF_GIF : FIF_JPEG, in, 0);
    FreeImage_CloseMemory(in);
    if (gif) {
        FIBITMAP* wide = FreeImage_ConvertTo24Bits(loaded);
        FreeImage_Unload(loaded);
        loaded = wide;
    }
    unsigned w = FreeImage_GetWidth(loaded), h = FreeImage_GetHeight(loaded);
    if (w && h) {
        int height = static_cast<int>(std::lround(320.0 * h / w));
        FIBITMAP* rescaled = FreeImage_Rescale(loaded, 320, height < 1 ? 1 : height, FILTER_BILINEAR);
        FIBITMAP* final = gif ? FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT) : rescaled;
        FIMEMORY* out = FreeImage_OpenMemory();
        if (FreeImage_SaveToMemory(gif ? FIF_GIF : FIF_JPEG, final, out, gif ? 0 : JPEG_QUALITYNORMAL)) {
            BYTE* data = nullptr;
            DWORD size = 0;
            FreeImage_AcquireMemory(out, &data, &size);
            result.assign(data, data + size);
        }
        FreeImage_CloseMemory(out);
        if (final != rescaled) FreeImage_Unload(final);
        FreeImage_Unload(rescaled);
    }
    FreeImage_Unload(loaded);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fixed_work OUTPUT_FOLDER IMAGE...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    std::string out = argv[1];
    double read = 0, checks = 0, write = 0;
    int images = 0;
    std::vector<unsigned char> bytes;
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        std::string name = path.substr(path.rfind('/') + 1);
        bool gif = name.size() > 4 && name.substr(name.size() - 4) == ".gif";

        Clock::time_point start = Clock::now();
        if (!readWhole(path, bytes)) continue;
        read += millisecondsSince(start);

        start = Clock::now();
        bool decodable = gif ? readGifStructure(bytes.data(), bytes.size()).has_value() : checkPhoto(bytes.data(), bytes.size()).decodable();
        checks += millisecondsSince(start);
        if (!decodable) continue;

        std::vector<unsigned char> output = encodedOutput(bytes, gif);
        if (output.empty()) continue;
        start = Clock::now();
        bool written = writeWholeFilePosix(out, ".pixmere-bench-" + std::to_string(i) + ".tmp", name, output.data(),
                                           output.size());
        write += millisecondsSince(start);
        images += written;
    }
    FreeImage_DeInitialise();
    if (images == 0) return 1;
    std::printf("read_ms=%.3f checks_ms=%.3f write_ms=%.3f images=%d\n", read / images, checks / images, write / images,
                images);
    return 0;
}
