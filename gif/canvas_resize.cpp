// Canvases resized by opacity, whole or only where a frame changed them:
// colours weighted by alpha before FreeImage's filter and divided after.
// The filter's arithmetic for a part is bilinear_resize's.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "gif/canvas_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "gif/bilinear_resize.h"

namespace {

Bitmap fromCanvas(const Canvas& canvas) {
    return Bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(canvas.pixels.data()), canvas.width, canvas.height,
                                               canvas.width * 4, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                               FI_RGBA_BLUE_MASK, TRUE));
}

// The resized colours, weighted by opacity, divided by it in place: under
// half opacity transparent, else opaque in its own colour.
void unweight(Canvas& resized, const CanvasArea& area) {
    for (unsigned y = area.y0; y < area.y1; ++y) {
        std::uint8_t* pixel = resized.at(area.x0, y);
        for (unsigned x = area.x0; x < area.x1; ++x, pixel += 4) {
            unsigned alpha = pixel[3];
            if (alpha < 128) {
                std::memset(pixel, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>(std::min(255u, (pixel[c] * 255u + alpha / 2) / alpha));
            pixel[3] = 255;
        }
    }
}

// The output pixels a change of source pixels [from, to) can reach along
// one axis: FreeImage's bilinear filter reads one source pixel either side,
// or one output pixel's worth of source pixels when shrinking.
std::pair<unsigned, unsigned> reached(unsigned from, unsigned to, unsigned src, unsigned dst) {
    double ratio = double(dst) / double(src);
    double reach = std::max(double(src) / double(dst), 1.0) + 1.0;
    auto clamp = [dst](double v) { return static_cast<unsigned>(std::min(std::max(v, 0.0), double(dst))); };
    return {clamp(std::floor((from - reach) * ratio) - 1), clamp(std::ceil((to + reach) * ratio) + 1)};
}

}  // namespace

Bitmap opaqueBitmap(const Canvas& canvas) {
    Bitmap full = fromCanvas(canvas);
    return Bitmap(full ? FreeImage_ConvertTo24Bits(full.get()) : nullptr);
}

Canvas canvasOf(FIBITMAP* picture) {
    if (!picture || FreeImage_GetBPP(picture) != 24) return Canvas();
    unsigned width = FreeImage_GetWidth(picture), height = FreeImage_GetHeight(picture);
    Canvas canvas(width, height);
    for (unsigned y = 0; y < height; ++y) {
        // FreeImage keeps rows from the bottom up.
        const BYTE* in = FreeImage_GetScanLine(picture, static_cast<int>(height - 1 - y));
        std::uint8_t* out = canvas.at(0, y);
        for (unsigned x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[FI_RGBA_BLUE];
            out[1] = in[FI_RGBA_GREEN];
            out[2] = in[FI_RGBA_RED];
            out[3] = 255;
        }
    }
    return canvas;
}

Canvas resizedForGif(const Canvas& canvas, unsigned width, unsigned height) {
    Canvas result(width, height);
    CanvasArea all{0, 0, width, height};
    resizeByOpacity(canvas, result, all);
    unweight(result, all);
    return result;
}

void resizeChangedPart(const Canvas& canvas, const CanvasArea& changed, Canvas& resized) {
    if (changed.empty()) return;
    auto [x0, x1] = reached(changed.x0, changed.x1, canvas.width, resized.width);
    auto [y0, y1] = reached(changed.y0, changed.y1, canvas.height, resized.height);
    CanvasArea part{x0, y0, x1, y1};
    resizeByOpacity(canvas, resized, part);
    unweight(resized, part);
}

Bitmap resizedOverWhite(const Canvas& canvas, unsigned width, unsigned height) {
    Canvas rescaled(width, height);
    resizeByOpacity(canvas, rescaled, CanvasArea{0, 0, width, height});
    Bitmap white(FreeImage_Allocate(width, height, 24));
    if (!white) return nullptr;
    for (unsigned y = 0; y < height; ++y) {
        const std::uint8_t* in = rescaled.at(0, height - 1 - y);
        BYTE* out = FreeImage_GetScanLine(white.get(), static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x, in += 4, out += 3)
            for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(std::min(255u, in[c] + 255u - in[3]));
    }
    return white;
}
