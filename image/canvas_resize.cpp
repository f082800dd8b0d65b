// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image/canvas_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

Bitmap fromCanvas(const Canvas& canvas) {
    return Bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(canvas.pixels.data()), canvas.width, canvas.height,
                                               canvas.width * 4, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                               FI_RGBA_BLUE_MASK, TRUE));
}

// A played canvas's alpha is 0 or 255, so weighting by opacity is clearing
// the colour of its transparent pixels; the rescale then averages colours
// weighted by opacity. Only `area` of the canvas is rescaled.
Bitmap rescaledByOpacity(const Canvas& canvas, const CanvasArea& area, unsigned width, unsigned height) {
    Canvas weighted(area.x1 - area.x0, area.y1 - area.y0);
    for (unsigned y = area.y0; y < area.y1; ++y) {
        const std::uint8_t* in = canvas.at(area.x0, y);
        std::uint8_t* out = weighted.at(0, y - area.y0);
        for (unsigned x = area.x0; x < area.x1; ++x, in += 4, out += 4)
            if (in[3] != 0) std::memcpy(out, in, 4);
    }
    Bitmap part = fromCanvas(weighted);
    return Bitmap(part ? FreeImage_Rescale(part.get(), width, height, FILTER_BILINEAR) : nullptr);
}
Bitmap rescaledByOpacity(const Canvas& canvas, unsigned width, unsigned height) {
    return rescaledByOpacity(canvas, CanvasArea{0, 0, canvas.width, canvas.height}, width, height);
}

// The rescaled colours divided by their opacity into `out` from (left,
// top): under half opacity transparent, else opaque in its own colour.
void unweighted(FIBITMAP* rescaled, unsigned left, unsigned top, const CanvasArea& part, Canvas& out) {
    unsigned height = FreeImage_GetHeight(rescaled);
    for (unsigned y = part.y0; y < part.y1; ++y) {
        const BYTE* in =
            FreeImage_GetScanLine(rescaled, static_cast<int>(height - 1 - (y - top))) + (part.x0 - left) * 4;
        std::uint8_t* pixel = out.at(part.x0, y);
        for (unsigned x = part.x0; x < part.x1; ++x, in += 4, pixel += 4) {
            unsigned alpha = in[3];
            if (alpha < 128) {
                std::memset(pixel, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>(std::min(255u, (in[c] * 255u + alpha / 2) / alpha));
            pixel[3] = 255;
        }
    }
}

// One axis of a partial resize, in output pixels: the pixels a change of
// source pixels [from, to) reaches (copy), and the wider span resized to
// compute them (resized), whose ends fall on source pixels: the output grid
// repeats every dst / gcd(src, dst) pixels, so a span starting on that step
// samples the source exactly where the whole resize does; it reaches far
// enough past the copied pixels that the filter never meets its ends.
struct Span {
    unsigned copy0, copy1, resized0, resized1;
};
Span spanOf(unsigned from, unsigned to, unsigned src, unsigned dst) {
    double ratio = double(dst) / double(src);
    // FreeImage's bilinear filter reaches one source pixel, or one output
    // pixel's worth of source pixels when shrinking.
    double reach = std::max(double(src) / double(dst), 1.0) + 1.0;
    auto clamp = [dst](double v) { return static_cast<unsigned>(std::min(std::max(v, 0.0), double(dst))); };
    unsigned copy0 = clamp(std::floor((from - reach) * ratio) - 1), copy1 = clamp(std::ceil((to + reach) * ratio) + 1);
    unsigned step = dst / std::gcd(src, dst);
    double margin = std::ceil(reach * ratio) + 2;
    unsigned resized0 = clamp(std::floor((copy0 - margin) / step) * step);
    unsigned resized1 = clamp(std::ceil((copy1 + margin) / step) * step);
    return {copy0, copy1, resized0, resized1};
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
    unweighted(rescaled.get(), 0, 0, CanvasArea{0, 0, width, height}, result);
    return result;
}

bool resizeChangedPart(const Canvas& canvas, const CanvasArea& changed, Canvas& resized) {
    if (changed.empty()) return true;
    Span across = spanOf(changed.x0, changed.x1, canvas.width, resized.width);
    Span down = spanOf(changed.y0, changed.y1, canvas.height, resized.height);
    std::size_t part = std::size_t(across.resized1 - across.resized0) * (down.resized1 - down.resized0);
    // Past about half the picture a whole resize costs no more.
    if (part * 2 > std::size_t(resized.width) * resized.height) {
        Canvas whole = resizedForGif(canvas, resized.width, resized.height);
        if (whole.width == 0) return false;
        resized = std::move(whole);
        return true;
    }
    auto source = [](unsigned at, unsigned src, unsigned dst) {
        return static_cast<unsigned>(std::uint64_t(at) * src / dst);  // exact: `at` is on the step
    };
    CanvasArea from{
        source(across.resized0, canvas.width, resized.width), source(down.resized0, canvas.height, resized.height),
        source(across.resized1, canvas.width, resized.width), source(down.resized1, canvas.height, resized.height)};
    Bitmap rescaled = rescaledByOpacity(canvas, from, across.resized1 - across.resized0, down.resized1 - down.resized0);
    if (!rescaled || FreeImage_GetBPP(rescaled.get()) != 32) return false;
    unweighted(rescaled.get(), across.resized0, down.resized0,
               CanvasArea{across.copy0, down.copy0, across.copy1, down.copy1}, resized);
    return true;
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
