// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image/canvas_resize.h"

#include <algorithm>

namespace {

Bitmap fromCanvas(const Canvas& canvas) {
    return Bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(canvas.pixels.data()), canvas.width, canvas.height,
                                               canvas.width * 4, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                               FI_RGBA_BLUE_MASK, TRUE));
}

// A played canvas's alpha is 0 or 255, so weighting by opacity is clearing
// the colour of its transparent pixels; the rescale then averages colours
// weighted by opacity.
Bitmap rescaledByOpacity(const Canvas& canvas, unsigned width, unsigned height) {
    Canvas weighted = canvas;
    for (std::size_t i = 0; i < weighted.pixels.size(); i += 4)
        if (weighted.pixels[i + 3] == 0) weighted.pixels[i] = weighted.pixels[i + 1] = weighted.pixels[i + 2] = 0;
    Bitmap full = fromCanvas(weighted);
    return Bitmap(full ? FreeImage_Rescale(full.get(), width, height, FILTER_BILINEAR) : nullptr);
}

}  // namespace

Bitmap opaqueBitmap(const Canvas& canvas) {
    Bitmap full = fromCanvas(canvas);
    return Bitmap(full ? FreeImage_ConvertTo24Bits(full.get()) : nullptr);
}

Canvas resizedForGif(const Canvas& canvas, unsigned width, unsigned height) {
    Bitmap rescaled = rescaledByOpacity(canvas, width, height);
    if (!rescaled || FreeImage_GetBPP(rescaled.get()) != 32) return Canvas();
    Canvas result(width, height);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* in = FreeImage_GetScanLine(rescaled.get(), height - 1 - y);
        std::uint8_t* out = result.at(0, y);
        for (unsigned x = 0; x < width; ++x, in += 4, out += 4) {
            unsigned alpha = in[3];
            if (alpha < 128) continue;  // left transparent
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::min(255u, (in[c] * 255u + alpha / 2) / alpha));
            out[3] = 255;
        }
    }
    return result;
}

Bitmap resizedOverWhite(const Canvas& canvas, unsigned width, unsigned height) {
    Bitmap rescaled = rescaledByOpacity(canvas, width, height);
    if (!rescaled || FreeImage_GetBPP(rescaled.get()) != 32) return nullptr;
    Bitmap white(FreeImage_Allocate(width, height, 24));
    if (!white) return nullptr;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* in = FreeImage_GetScanLine(rescaled.get(), y);
        BYTE* out = FreeImage_GetScanLine(white.get(), y);
        for (unsigned x = 0; x < width; ++x, in += 4, out += 3)
            for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(std::min(255u, in[c] + 255u - in[3]));
    }
    return white;
}
