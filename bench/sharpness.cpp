// How near each way of resizing a photo comes to the exact resize, in PSNR:
// the exact one decodes the whole frame accurately (slow integer DCT, fancy
// upsampling) and then applies FreeImage's bilinear (triangle) filter;
// "whole" is the fast whole decode Pixmere made before, "scaled" Pixmere's
// decode at the scale that keeps twice the output (jpeg/jpeg_scale.h),
// "1x" a decode that keeps only the output's own size. Each resize alone,
// never encoded. Width 320, aspect kept. Prints a line a photo, then the
// means: "NAME WxH reduction whole_db scaled_db onex_db".
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "jpeg/jpeg_scale.h"
#include "rules/target_size.h"

namespace {

double psnr(FIBITMAP* a, FIBITMAP* b) {
    double sum = 0;
    unsigned width = FreeImage_GetWidth(a), height = FreeImage_GetHeight(a), bytes = FreeImage_GetBPP(a) / 8;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* p = FreeImage_GetScanLine(a, y);
        const BYTE* q = FreeImage_GetScanLine(b, y);
        for (unsigned i = 0; i < width * bytes; ++i) sum += (double(p[i]) - q[i]) * (double(p[i]) - q[i]);
    }
    double mse = sum / (double(width) * height * bytes);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

FIBITMAP* resized(const char* path, int flags, const TargetSize& target) {
    FIBITMAP* loaded = FreeImage_Load(FIF_JPEG, path, flags);
    FIBITMAP* result = FreeImage_Rescale(loaded, target.width, target.height, FILTER_BILINEAR);
    FreeImage_Unload(loaded);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    FreeImage_Initialise(FALSE);
    double sums[3] = {0, 0, 0};
    int photos = 0;
    for (int i = 1; i < argc; ++i) {
        FIBITMAP* frame = FreeImage_Load(FIF_JPEG, argv[i], FIF_LOAD_NOPIXELS);
        unsigned width = FreeImage_GetWidth(frame), height = FreeImage_GetHeight(frame);
        FreeImage_Unload(frame);
        std::optional<TargetSize> target = targetSize(true, 320, 0, width, height);
        if (!target) continue;
        unsigned reduction = decodeReduction(width, height, target->width, target->height);
        FIBITMAP* exact = resized(argv[i], JPEG_ACCURATE, *target);
        FIBITMAP* ways[3] = {resized(argv[i], 0, *target),
                             resized(argv[i], jpegLoadFlags(width, height, reduction), *target),
                             resized(argv[i], std::max(target->width, target->height) << 16, *target)};
        double db[3];
        for (int w = 0; w < 3; ++w) {
            db[w] = psnr(ways[w], exact);
            sums[w] += db[w];
            FreeImage_Unload(ways[w]);
        }
        FreeImage_Unload(exact);
        std::string name = argv[i];
        std::printf("%s %ux%u %u %.2f %.2f %.2f\n", name.substr(name.rfind('/') + 1).c_str(), width, height, reduction,
                    db[0], db[1], db[2]);
        ++photos;
    }
    if (photos) std::printf("mean %d %.2f %.2f %.2f\n", photos, sums[0] / photos, sums[1] / photos, sums[2] / photos);
    FreeImage_DeInitialise();
    return 0;
}
