// Pixmere's own conversion core (structure checks included), natively, with
// no window and no Wine: set against the bare FreeImage loop it shows what
// the checks in front of FreeImage cost. Prints "seconds=S peak_mib=M images=N".
//   core_loop [--width W] OUTPUT_FOLDER IMAGE...   (width 320 unless given)
#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/peak_memory.h"
#include "rules/conversion_options.h"
#include "convert/convert_image.h"
#include "platform/memory_reuse.h"

int main(int argc, char** argv) {
    int width = 320;
    if (argc > 2 && std::string(argv[1]) == "--width") {
        width = std::atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: core_loop [--width W] OUTPUT_FOLDER IMAGE...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    // The allocator as the program sets it (image_common/image_library.cpp).
    keepFreedImageMemory();
    conversionOptions.keepAspectRatio = 1;
    conversionOptions.qualityLevel = 3;
    conversionOptions.outputFormat = Unchanged;
    std::string out = argv[1];
    auto start = std::chrono::steady_clock::now();
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        convertImage(240, width, path, out + "/" + path.substr(path.rfind('/') + 1));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.4f peak_mib=%ld images=%d\n", seconds, peakMemoryMebibytes(), processedCount);
    FreeImage_DeInitialise();
    return 0;
}
