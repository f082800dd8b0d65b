#include "images/reference_conversion.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)>;
Bitmap wrap(FIBITMAP* bitmap) { return Bitmap(bitmap, FreeImage_Unload); }

}  // namespace

bool referenceConversionToJpeg(const std::string& source, bool sourceIsGif, int width, int height,
                               const std::string& destination) {
    Bitmap loaded = wrap(nullptr);
    if (sourceIsGif) {
        Bitmap decoded = wrap(FreeImage_Load(FIF_GIF, source.c_str(), 0));
        loaded = wrap(FreeImage_ConvertTo24Bits(decoded.get()));
    } else {
        // Decoded by libjpeg at 1/8, 1/4 or 1/2, the strongest that keeps
        // at least twice the output on both sides: FreeImage takes the size
        // in the flags' upper 16 bits and divides the longer side by it.
        Bitmap header = wrap(FreeImage_Load(FIF_JPEG, source.c_str(), FIF_LOAD_NOPIXELS));
        unsigned frameWidth = FreeImage_GetWidth(header.get()), frameHeight = FreeImage_GetHeight(header.get());
        int flags = 0;
        for (unsigned scale = 8; scale >= 2 && flags == 0; scale /= 2)
            if ((frameWidth + scale - 1) / scale >= 2u * width && (frameHeight + scale - 1) / scale >= 2u * height)
                flags = static_cast<int>(std::max(frameWidth, frameHeight) / scale) << 16;
        // The whole frame, libjpeg's accurate IDCT and upsampling.
        if (flags == 0) flags = JPEG_ACCURATE;
        loaded = wrap(FreeImage_Load(FIF_JPEG, source.c_str(), flags));
    }
    if (!loaded || FreeImage_GetWidth(loaded.get()) == 0) return false;
    Bitmap rescaled = wrap(FreeImage_Rescale(loaded.get(), width, height, FILTER_BILINEAR));
    if (!rescaled) return false;
    // The source's profile goes along when its header names the colour
    // space the pixels are in (bytes 16 to 19 of an ICC profile).
    FIICCPROFILE* profile = FreeImage_GetICCProfile(loaded.get());
    if (profile && profile->data && profile->size >= 20) {
        std::string space(static_cast<const char*>(profile->data) + 16, 4);
        if ((space == "RGB " && FreeImage_GetBPP(rescaled.get()) == 24) ||
            (space == "GRAY" && FreeImage_GetBPP(rescaled.get()) == 8))
            FreeImage_CreateICCProfile(rescaled.get(), profile->data, profile->size);
    }
    return FreeImage_Save(FIF_JPEG, rescaled.get(), destination.c_str(), JPEG_QUALITYNORMAL | JPEG_OPTIMIZE);
}

bool samePixels(const std::string& first, const std::string& second) {
    Bitmap a = wrap(FreeImage_Load(FIF_JPEG, first.c_str(), 0));
    Bitmap b = wrap(FreeImage_Load(FIF_JPEG, second.c_str(), 0));
    if (!a || !b) return false;
    unsigned width = FreeImage_GetWidth(a.get()), height = FreeImage_GetHeight(a.get());
    if (width != FreeImage_GetWidth(b.get()) || height != FreeImage_GetHeight(b.get()) ||
        FreeImage_GetBPP(a.get()) != FreeImage_GetBPP(b.get()))
        return false;
    unsigned rowBytes = FreeImage_GetLine(a.get());
    for (unsigned y = 0; y < height; ++y)
        if (std::memcmp(FreeImage_GetScanLine(a.get(), y), FreeImage_GetScanLine(b.get(), y), rowBytes) != 0)
            return false;
    return true;
}
