// The limit: the bare FreeImage calls of one conversion per file, natively,
// with no window, no checks and no Wine. Width 320 with the aspect ratio
// kept, JPEG quality JPEG_QUALITYNORMAL; GIFs to 24 bits and back to GIF.
// Prints one line: "seconds=S peak_mib=M images=N".
#include <FreeImage.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: freeimage_loop OUTPUT_FOLDER IMAGE...\n");
        return 2;
    }
    FreeImage_Initialise(FALSE);
    std::string out = argv[1];
    int images = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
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
            float p = static_cast<float>(100.0L * (320.0L / w));
            int height = static_cast<int>(std::nearbyint(static_cast<long double>(p) * (h / 100.0L)));
            FIBITMAP* rescaled = FreeImage_Rescale(loaded, 320, height < 1 ? 1 : height, FILTER_BILINEAR);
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
