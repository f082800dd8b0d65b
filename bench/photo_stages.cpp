// Where a photo's time goes: one conversion per JPEG split into the JPEG
// road's stages (read, check, decode, rescale, encode, write), each timed
// alone, with the program's own calls: the whole-or-absent write, the
// structure check, FreeImage's decode at the road's reduction, the
// bilinear rescale and FreeImage's encoder. Built natively against the
// conversion core, and for Windows against FreeImage.dll (run it under
// wine64) to show what Wine adds to each stage. Prints one line a stage,
// "stage=NAME ms=M" (milliseconds a photo), then "ms=TOTAL images=N".
//   photo_stages [--width W] OUTPUT_FOLDER IMAGE...   (width 320 unless given)
#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "image_common/bitmap.h"
#include "image_common/bytes_loader.h"
#include "image_common/picture_rescale.h"
#include "jpeg/jpeg_scale.h"
#include "jpeg/jpeg_verdict.h"
#include "platform/memory_reuse.h"
#include "rules/target_size.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Stage { Read, Check, Decode, Rescale, Encode, Write, StageCount };
const char* const kStageNames[StageCount] = {"read", "check", "decode", "rescale", "encode", "write"};

std::vector<unsigned char> readAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 320;
    if (argc > 2 && std::string(argv[1]) == "--width") {
        width = static_cast<unsigned>(std::atoi(argv[2]));
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: photo_stages [--width W] OUTPUT_FOLDER IMAGE...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    keepFreedImageMemory();
    std::string out = argv[1];
    char separator = out.find('\\') != std::string::npos ? '\\' : '/';
    double seconds[StageCount] = {};
    int images = 0;
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        Clock::time_point start = Clock::now();
        auto lap = [&](Stage stage) {
            Clock::time_point now = Clock::now();
            seconds[stage] += std::chrono::duration<double>(now - start).count();
            start = now;
        };
        std::vector<unsigned char> bytes = readAll(path);
        lap(Read);
        JpegCheck check = checkPhoto(bytes.data(), bytes.size());
        if (!check.decodable()) continue;
        const std::vector<unsigned char>& decoded = check.edits.empty() ? bytes : check.editedBytes;
        std::optional<TargetSize> target = targetSize(true, static_cast<int>(width), 0, check.frameWidth,
                                                      check.frameHeight);
        if (!target) continue;
        unsigned reduction = decodeReduction(check.frameWidth, check.frameHeight, target->width, target->height);
        lap(Check);
        Bitmap loaded = loadFromBytes(FIF_JPEG, decoded.data(), decoded.size(),
                                      jpegLoadFlags(check.frameWidth, check.frameHeight, reduction));
        if (!loaded) continue;
        lap(Decode);
        Bitmap rescaled = rescaledPicture(loaded.get(), static_cast<unsigned>(target->width),
                                          static_cast<unsigned>(target->height));
        lap(Rescale);
        FIMEMORY* encoded = FreeImage_OpenMemory(nullptr, 0);
        FreeImage_SaveToMemory(FIF_JPEG, rescaled.get(), encoded, JPEG_QUALITYNORMAL | JPEG_OPTIMIZE);
        BYTE* encodedBytes = nullptr;
        DWORD encodedSize = 0;
        FreeImage_AcquireMemory(encoded, &encodedBytes, &encodedSize);
        lap(Encode);
        std::string name = path.substr(path.find_last_of("/\\") + 1);
        bool written = writeWholeFile(out + separator + name, encodedBytes, encodedSize);
        FreeImage_CloseMemory(encoded);
        lap(Write);
        if (written) ++images;
    }
    double total = 0;
    for (int stage = 0; stage < StageCount; ++stage) {
        total += seconds[stage];
        std::printf("stage=%s ms=%.3f\n", kStageNames[stage], images ? seconds[stage] * 1000 / images : 0.0);
    }
    std::printf("ms=%.3f images=%d\n", images ? total * 1000 / images : 0.0, images);
    FreeImage_DeInitialise();
    return 0;
}
