// The limit: the bare FreeImage calls of one conversion per file, natively,
// with no window, no checks and no Wine. Width 320 (or --width=N) with the
// aspect ratio kept; a JPEG decoded at the scale that keeps twice that
// (jpeg/jpeg_scale.h: its frame's size read first, as Pixmere's checks
// read it) and saved at JPEG_QUALITYNORMAL with optimized Huffman tables;
// GIFs to 24 bits and back to GIF. --whole decodes every JPEG whole and
// saves it with the standard tables, the calls Pixmere made before it
// decoded at scale. A folder argument stands for its .jpg and .gif files.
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
#include "jpeg/jpeg_scale.h"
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

int heightFor(unsigned width, unsigned w, unsigned h) {
    float p = static_cast<float>(100.0L * (static_cast<long double>(width) / w));
    int height = static_cast<int>(std::nearbyint(static_cast<long double>(p) * (h / 100.0L)));
    return height < 1 ? 1 : height;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    unsigned width = 320;
    bool keepFreedBlocks = false, whole = false;
    for (; argc > first && std::string(argv[first]).rfind("--", 0) == 0; ++first) {
        std::string option = argv[first];
        if (option.rfind("--width=", 0) == 0) width = std::stoul(option.substr(8));
        if (option == "--keep-freed-blocks") keepFreedBlocks = true;
        if (option == "--whole") whole = true;
    }
    if (keepFreedBlocks) keepFreedImageMemory();
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: freeimage_loop [--width=N] [--keep-freed-blocks] [--whole] OUTPUT_FOLDER IMAGE_OR_FOLDER...\n");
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
        unsigned w = 0, h = 0;  // the frame's size, not what was decoded
        if (gif) {
            FIBITMAP* decoded = FreeImage_Load(FIF_GIF, path.c_str(), 0);
            loaded = FreeImage_ConvertTo24Bits(decoded);
            FreeImage_Unload(decoded);
        } else if (whole) {
            loaded = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
        } else {
            FIBITMAP* frame = FreeImage_Load(FIF_JPEG, path.c_str(), FIF_LOAD_NOPIXELS);
            w = FreeImage_GetWidth(frame);
            h = FreeImage_GetHeight(frame);
            FreeImage_Unload(frame);
            unsigned reduction = w && h ? decodeReduction(w, h, static_cast<int>(width), heightFor(width, w, h)) : 1;
            loaded = FreeImage_Load(FIF_JPEG, path.c_str(), jpegLoadFlags(w, h, reduction));
        }
        if (w == 0 || h == 0) {
            w = FreeImage_GetWidth(loaded);
            h = FreeImage_GetHeight(loaded);
        }
        if (w && h && loaded) {
            FIBITMAP* rescaled = FreeImage_Rescale(loaded, width, heightFor(width, w, h), FILTER_BILINEAR);
            bool saved;
            if (gif) {
                FIBITMAP* reduced = FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT);
                saved = FreeImage_Save(FIF_GIF, reduced, (out / name).string().c_str(), 0);
                FreeImage_Unload(reduced);
            } else {
                saved = FreeImage_Save(FIF_JPEG, rescaled, (out / name).string().c_str(),
                                       JPEG_QUALITYNORMAL | (whole ? 0 : JPEG_OPTIMIZE));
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
