// libFuzzer target: one JPEG or GIF, from bytes, through the real conversion
// core (checks, FreeImage load, rescale, save). Built by scripts/fuzz.
#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "rules/conversion_options.h"
#include "convert/convert_image.h"
#include "native/guarded_markers.h"

namespace {

std::string scratchPath(const char* name) {
    static const std::string folder = [] {
        std::string path = "/dev/shm/pixmere-fuzz-" + std::to_string(getpid());
        std::string command = "mkdir -p " + path;
        if (std::system(command.c_str()) != 0) return std::string("/tmp");
        return path;
    }();
    return folder + "/" + name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FreeImage_Initialise(FALSE);
    conversionOptions.keepAspectRatio = 1;
    conversionOptions.qualityLevel = 3;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool gif = size >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
    std::string source = scratchPath(gif ? "input.gif" : "input.jpg");
    FILE* file = std::fopen(source.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The last byte picks the output kind, so both encoders are reached.
    conversionOptions.outputFormat = size > 0 && (data[size - 1] & 1) ? Gif : Jpeg;
    convertImage(1, 48, source, scratchPath("output.jpg"));
    std::remove(scratchPath("output.jpg").c_str());
    std::remove(scratchPath("output.gif").c_str());
    if (releaseGuardedMarkers) releaseGuardedMarkers();
    return 0;
}
