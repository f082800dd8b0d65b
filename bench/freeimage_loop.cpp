// The limit: the bare FreeImage calls of one conversion per file, natively,
// with no window, no checks and no Wine. Width 320 (or --width=N) with the
// aspect ratio kept, JPEG quality JPEG_QUALITYNORMAL; GIFs to 24 bits and
// back to GIF. A folder argument stands for its .jpg and .gif files.
// Prints one line: "seconds=S peak_mib=M images=N". Built natively for the
// Linux limit and with MinGW, against the same FreeImage.dll, for the Windows
// program's limit. --keep-freed-blocks gives it the program's own allocator
// settings (platform/memory_reuse), for its limit with them.
#include <FreeImage.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "platform/memory_reuse.h"

namespace fs = std::filesystem;

namespace {

// The files of the arguments, a folder's images in the order it lists them.
std::vector<fs::path> imageFiles(int first, int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = first; i < argc; ++i) {
        std::error_code error;
        if (!fs::is_directory(argv[i], error)) {
            files.push_back(argv[i]);
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
            std::string extension = entry.path().extension().string();
            if (extension == ".jpg" || extension == ".gif") files.push_back(entry.path());
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    unsigned width = 320;
    bool keepFreedBlocks = false;
    for (; argc > first && std::string(argv[first]).rfind("--", 0) == 0; ++first) {
        std::string option = argv[first];
        if (option.rfind("--width=", 0) == 0) width = std::stoul(option.substr(8));
        if (option == "--keep-freed-blocks") keepFreedBlocks = true;
    }
    if (keepFreedBlocks) keepFreedImageMemory();
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: freeimage_loop [--width=N] [--keep-freed-blocks] OUTPUT_FOLDER IMAGE_OR_FOLDER...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    fs::path out = argv[first];
    std::vector<fs::path> files = imageFiles(first + 1, argc, argv);
    int images = 0;
    auto start = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        std::string path = file.string();
        std::string name = file.filename().string();
        bool gif = name.size() > 4 && (name.substr(name.size() - 4) == ".gif" || name.substr(name.size() - 4) == ".GIF");
        FIBITMAP* loaded;
        if (gif) {
            FIBITMAP* decoded = FreeImage_Load(FIF_GIF, path.c_str(), 0);
            loaded = FreeImage_ConvertTo24Bits(decoded);
            FreeImage_Unload(decoded);
        } else {
            loaded = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
        }
        unsigned w = FreeImage_GetWidth(loaded), h = FreeImage_GetHeight(loaded);
        if (w && h) {
            float p = static_cast<float>(100.0L * (static_cast<long double>(width) / w));
            int height = static_cast<int>(std::nearbyint(static_cast<long double>(p) * (h / 100.0L)));
            FIBITMAP* rescaled = FreeImage_Rescale(loaded, width, height < 1 ? 1 : height, FILTER_BILINEAR);
            bool saved;
            if (gif) {
                FIBITMAP* reduced = FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT);
                saved = FreeImage_Save(FIF_GIF, reduced, (out / name).string().c_str(), 0);
                FreeImage_Unload(reduced);
            } else {
                saved = FreeImage_Save(FIF_JPEG, rescaled, (out / name).string().c_str(), JPEG_QUALITYNORMAL);
            }
            images += saved;
            FreeImage_Unload(rescaled);
        }
        FreeImage_Unload(loaded);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.4f peak_mib=%ld images=%d\n", seconds, peakMemoryMebibytes(), images);
    FreeImage_DeInitialise();
    return 0;
}
