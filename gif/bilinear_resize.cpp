// FreeImage's bilinear weights computed for any window of the output, so a
// part resized alone matches the whole. Which parts need it is
// canvas_resize's.
#include "gif/bilinear_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "image_common/bilinear_weights.h"

namespace {

// Pixels addressed by FreeImage's coordinates (rows from the bottom) over
// rows of a canvas or of a buffer of its own.
struct Plane {
    std::uint8_t* data;
    std::size_t rowBytes;
    int firstRow;     // the plane's row 0 is FreeImage's row firstRow...
    bool bottomUp;    // ...counted from the bottom of a canvas of `rows` rows
    unsigned rows;
    int firstColumn;
    std::uint8_t* at(unsigned x, unsigned y) const {
        std::size_t row = bottomUp ? rows - 1 - y : y - firstRow;
        return data + row * rowBytes + (x - firstColumn) * 4;
    }
};

// One output pixel along an axis: the weighted sum of `count` source
// pixels `step` bytes apart, per channel, in FreeImage's order. A source
// pixel of alpha 0 weighs nothing: adding 0 to the sums changes no bit.
void filtered(const double* weights, unsigned count, const std::uint8_t* pixel, std::ptrdiff_t step,
              bool skipTransparent, std::uint8_t* out) {
    double sums[4] = {0, 0, 0, 0};
    for (unsigned i = 0; i < count; ++i, pixel += step) {
        if (skipTransparent && pixel[3] == 0) continue;
        for (int c = 0; c < 4; ++c) sums[c] += weights[i] * double(pixel[c]);
    }
    for (int c = 0; c < 4; ++c) out[c] = bilinearRounded(sums[c]);
}

}  // namespace

void resizeByOpacity(const Canvas& source, Canvas& resized, const CanvasArea& area) {
    if (area.empty()) return;
    const unsigned sw = source.width, sh = source.height, dw = resized.width, dh = resized.height;
    // FreeImage's rows count from the bottom: output rows [y0, y1) are its
    // rows [dh - y1, dh - y0).
    const unsigned r0 = dh - area.y1, r1 = dh - area.y0;
    const bool across = sw != dw, down = sh != dh;
    Plane in{const_cast<std::uint8_t*>(source.pixels.data()), std::size_t(sw) * 4, 0, true, sh, 0};
    Plane out{resized.pixels.data(), std::size_t(dw) * 4, 0, true, dh, 0};
    if (!across && !down) {
        for (unsigned y = area.y0; y < area.y1; ++y)
            for (unsigned x = area.x0; x < area.x1; ++x) {
                const std::uint8_t* pixel = source.at(x, y);
                std::uint8_t* to = resized.at(x, y);
                if (pixel[3] == 0) std::memset(to, 0, 4);
                else std::memcpy(to, pixel, 4);
            }
        return;
    }
    // FreeImage filters across first when the output is no wider, else down
    // first; the first pass rounds to bytes before the second.
    if (dw <= sw) {
        BilinearWeights columns(dw, sw, area.x0, area.x1);
        std::optional<BilinearWeights> rows;
        unsigned first = r0, last = r1;
        if (down) {
            rows.emplace(dh, sh, r0, r1);
            first = rows->first(), last = rows->last();
        }
        std::vector<std::uint8_t> buffer(std::size_t(last - first) * (area.x1 - area.x0) * 4);
        Plane middle{buffer.data(), std::size_t(area.x1 - area.x0) * 4, static_cast<int>(first), false, 0,
                     static_cast<int>(area.x0)};
        for (unsigned y = first; y < last; ++y)
            for (unsigned x = area.x0; x < area.x1; ++x)
                filtered(columns.of(x), columns.count(x), in.at(columns.left(x), y), 4, true, middle.at(x, y));
        if (!down) {
            for (unsigned y = r0; y < r1; ++y)
                std::memcpy(out.at(area.x0, y), middle.at(area.x0, y), middle.rowBytes);
            return;
        }
        for (unsigned y = r0; y < r1; ++y)
            for (unsigned x = area.x0; x < area.x1; ++x)
                filtered(rows->of(y), rows->count(y), middle.at(x, rows->left(y)),
                         static_cast<std::ptrdiff_t>(middle.rowBytes), false, out.at(x, y));
        return;
    }
    std::optional<BilinearWeights> rows;
    BilinearWeights columns(dw, sw, area.x0, area.x1);
    unsigned first = columns.first(), last = columns.last();
    if (down) rows.emplace(dh, sh, r0, r1);
    std::vector<std::uint8_t> buffer(std::size_t(r1 - r0) * (last - first) * 4);
    Plane middle{buffer.data(), std::size_t(last - first) * 4, static_cast<int>(r0), false, 0, static_cast<int>(first)};
    for (unsigned y = r0; y < r1; ++y)
        for (unsigned x = first; x < last; ++x) {
            if (down)
                filtered(rows->of(y), rows->count(y), in.at(x, rows->left(y)),
                         -static_cast<std::ptrdiff_t>(in.rowBytes), true, middle.at(x, y));
            else {
                const std::uint8_t* pixel = in.at(x, y);
                std::uint8_t* to = middle.at(x, y);
                if (pixel[3] == 0) std::memset(to, 0, 4);
                else std::memcpy(to, pixel, 4);
            }
        }
    for (unsigned y = r0; y < r1; ++y)
        for (unsigned x = area.x0; x < area.x1; ++x)
            filtered(columns.of(x), columns.count(x), middle.at(columns.left(x), y), 4, false, out.at(x, y));
}
