// The limit: the bare FreeImage calls of one conversion per file, natively,
// with no window, no checks and no Wine. Width 320 (or --width=N) with the
// aspect ratio kept, JPEG quality JPEG_QUALITYNORMAL; GIFs to 24 bits and
// back to GIF. A folder argument stands for its .jpg and .gif files.
// Prints one line: "seconds=S peak_mib=M images=N".
#include <FreeImage.h>
#include <dirent.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The files of the arguments, a folder's images in the order it lists them.
std::vector<std::string> imageFiles(int first, int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = first; i < argc; ++i) {
        DIR* folder = opendir(argv[i]);
        if (!folder) {
            files.push_back(argv[i]);
            continue;
        }
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && (name.substr(name.size() - 4) == ".jpg" || name.substr(name.size() - 4) == ".gif"))
                files.push_back(std::string(argv[i]) + "/" + name);
        }
        closedir(folder);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    unsigned width = 320;
    if (argc > 1 && std::string(argv[1]).rfind("--width=", 0) == 0) width = std::stoul(argv[first++] + 8);
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: freeimage_loop [--width=N] OUTPUT_FOLDER IMAGE_OR_FOLDER...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    std::string out = argv[first];
    std::vector<std::string> files = imageFiles(first + 1, argc, argv);
    int images = 0;
    auto start = std::chrono::steady_clock::now();
    for (const std::string& path : files) {
        std::string name = path.substr(path.rfind('/') + 1);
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
                saved = FreeImage_Save(FIF_GIF, reduced, (out + "/" + name).c_str(), 0);
                FreeImage_Unload(reduced);
            } else {
                saved = FreeImage_Save(FIF_JPEG, rescaled, (out + "/" + name).c_str(), JPEG_QUALITYNORMAL);
            }
            images += saved;
            FreeImage_Unload(rescaled);
        }
        FreeImage_Unload(loaded);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%.4f peak_mib=%ld images=%d\n", seconds, usage.ru_maxrss / 1024, images);
    FreeImage_DeInitialise();
    return 0;
}
