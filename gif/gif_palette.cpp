// Colour tables chosen for the pixels a frame stores: their own colours when
// they fit, else Wu's reduction by FreeImage, and every pixel put on its
// nearest entry. Which pixels are stored is gif_encoder's.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "gif/gif_palette.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "image_common/bitmap.h"

namespace {

constexpr std::size_t kMostColours = 255;  // one entry stays for the transparent index

std::uint32_t colourKey(const std::uint8_t* pixel) {
    return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 | std::uint32_t(pixel[2]) << 16;
}

bool chosen(const Canvas& canvas, const std::vector<std::uint8_t>& wanted, std::size_t i) {
    return canvas.pixels[i * 4 + 3] != 0 && (wanted.empty() || wanted[i]);
}

// The chosen pixels' own colours, or false when there are more than 255.
bool exactColours(const Canvas& canvas, const std::vector<std::uint8_t>& wanted, GifPalette& palette,
                  std::vector<std::uint8_t>& indices) {
    std::unordered_map<std::uint32_t, std::uint8_t> seen;
    palette.colours.clear();
    std::size_t count = std::size_t(canvas.width) * canvas.height;
    std::uint32_t lastKey = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!chosen(canvas, wanted, i)) continue;
        const std::uint8_t* pixel = &canvas.pixels[i * 4];
        std::uint32_t key = colourKey(pixel);
        if (key != lastKey) {
            auto found = seen.find(key);
            if (found == seen.end()) {
                if (palette.colours.size() == kMostColours) return false;
                found = seen.emplace(key, static_cast<std::uint8_t>(palette.colours.size())).first;
                palette.colours.push_back({pixel[0], pixel[1], pixel[2]});
            }
            lastKey = key;
            lastIndex = found->second;
        }
        indices[i] = lastIndex;
    }
    return true;
}

// The chosen pixels (every `step`th of them) laid out in rows of a 24-bit
// bitmap of their own, so that pixels not drawn weigh nothing in a
// quantiser's choice.
Bitmap packedPixels(const Canvas& canvas, const std::vector<std::uint32_t>& where, std::size_t step) {
    const std::size_t count = (where.size() + step - 1) / step;
    unsigned rowLength = static_cast<unsigned>(std::min<std::size_t>(count, 1024));
    unsigned rows = static_cast<unsigned>((count + rowLength - 1) / rowLength);
    Bitmap packed(FreeImage_Allocate(rowLength, rows, 24));
    if (!packed) return packed;
    for (std::size_t n = 0; n < std::size_t(rowLength) * rows; ++n) {
        // The last row's tail repeats the last pixel: a handful of pixels more
        // of one colour changes nothing the eye sees.
        const std::uint8_t* pixel = &canvas.pixels[where[std::min(n, count - 1) * step] * 4];
        BYTE* out = FreeImage_GetScanLine(packed.get(), static_cast<int>(n / rowLength)) + (n % rowLength) * 3;
        out[FI_RGBA_BLUE] = pixel[0];
        out[FI_RGBA_GREEN] = pixel[1];
        out[FI_RGBA_RED] = pixel[2];
    }
    return packed;
}

// Places as 32 bits: an output holds at most 2^28 pixels, and an enlarged
// frame's changes are tens of millions of them.
std::vector<std::uint32_t> chosenPlaces(const Canvas& canvas, const std::vector<std::uint8_t>& wanted) {
    std::vector<std::uint32_t> where;
    const std::size_t count = std::size_t(canvas.width) * canvas.height;
    for (std::size_t i = 0; i < count; ++i)
        if (chosen(canvas, wanted, i)) where.push_back(static_cast<std::uint32_t>(i));
    return where;
}

// Wu's method over the chosen pixels alone.
bool wuColours(const Canvas& canvas, const std::vector<std::uint8_t>& wanted, GifPalette& palette,
               std::vector<std::uint8_t>& indices, std::size_t most = kMostColours) {
    const std::vector<std::uint32_t> where = chosenPlaces(canvas, wanted);
    palette.colours.clear();
    if (where.empty()) return true;
    Bitmap packed = packedPixels(canvas, where, 1);
    if (!packed) return false;
    const unsigned rowLength = FreeImage_GetWidth(packed.get());
    Bitmap reduced(FreeImage_ColorQuantizeEx(packed.get(), FIQ_WUQUANT, static_cast<int>(most), 0, nullptr));
    if (!reduced) return false;
    const RGBQUAD* table = FreeImage_GetPalette(reduced.get());
    for (std::size_t c = 0; c < most; ++c)
        palette.colours.push_back({table[c].rgbBlue, table[c].rgbGreen, table[c].rgbRed});
    for (std::size_t n = 0; n < where.size(); ++n)
        indices[where[n]] = FreeImage_GetScanLine(reduced.get(), static_cast<int>(n / rowLength))[n % rowLength];
    return true;
}

// NeuQuant learns from every pixel it is given, 255 entries a pixel: at
// most this many, spread evenly over the picture, keep a table's choice
// to tens of milliseconds.
constexpr std::size_t kMostPixelsLearnedFrom = std::size_t{1} << 16;

}  // namespace

unsigned GifPalette::tableSize(bool transparentEntry) const {
    unsigned size = 2;
    while (size < colours.size() + (transparentEntry ? 1 : 0)) size *= 2;
    return size;
}

bool chooseColours(const Canvas& canvas, const std::vector<std::uint8_t>& wanted, GifPalette& palette,
                   std::vector<std::uint8_t>& indices) {
    if (exactColours(canvas, wanted, palette, indices)) return true;
    return wuColours(canvas, wanted, palette, indices);
}

std::size_t coloursShown(const Canvas& picture) {
    GifPalette palette;
    std::vector<std::uint8_t> indices(std::size_t(picture.width) * picture.height);
    return exactColours(picture, {}, palette, indices) ? palette.colours.size() : kMostColours + 1;
}

std::optional<Canvas> inWuColours(const Canvas& picture, std::size_t most) {
    GifPalette palette;
    std::vector<std::uint8_t> indices(std::size_t(picture.width) * picture.height);
    if (most < 2 || most > kMostColours || !wuColours(picture, {}, palette, indices, most)) return std::nullopt;
    Canvas reduced = picture;
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (reduced.pixels[i * 4 + 3] != 0) std::memcpy(&reduced.pixels[i * 4], palette.colours[indices[i]].data(), 3);
    return reduced;
}

std::optional<Canvas> inLearnedColours(const Canvas& picture, std::size_t most) {
    const std::vector<std::uint32_t> where = chosenPlaces(picture, {});
    if (where.empty() || most < 2 || most > kMostColours) return std::nullopt;
    Bitmap packed = packedPixels(picture, where, (where.size() + kMostPixelsLearnedFrom - 1) / kMostPixelsLearnedFrom);
    Bitmap learned(packed ? FreeImage_ColorQuantizeEx(packed.get(), FIQ_NNQUANT, static_cast<int>(most), 0, nullptr)
                          : nullptr);
    if (!learned) return std::nullopt;
    // Its entries as a table of distinct colours, each pixel on the nearest.
    const RGBQUAD* table = FreeImage_GetPalette(learned.get());
    Canvas entries(static_cast<unsigned>(most), 1);
    for (std::size_t c = 0; c < most; ++c) {
        std::uint8_t* entry = &entries.pixels[c * 4];
        entry[0] = table[c].rgbBlue;
        entry[1] = table[c].rgbGreen;
        entry[2] = table[c].rgbRed;
        entry[3] = 255;
    }
    return onColoursOf(entries, picture);
}

std::optional<Canvas> onColoursOf(const Canvas& source, const Canvas& picture) {
    GifPalette palette;
    std::vector<std::uint8_t> indices(std::size_t(source.width) * source.height);
    if (!exactColours(source, {}, palette, indices) || palette.colours.empty()) return std::nullopt;
    NearestColour nearest(palette);
    Canvas mapped = picture;
    for (std::size_t i = 0; i < mapped.pixels.size(); i += 4) {
        if (mapped.pixels[i + 3] == 0) continue;
        std::memcpy(&mapped.pixels[i], palette.colours[nearest(&mapped.pixels[i]).index].data(), 3);
    }
    return mapped;
}

void ShownColours::add(const Canvas& canvas, const CanvasArea& area) {
    for (unsigned y = area.y0; y < area.y1 && !tooMany_; ++y)
        for (unsigned x = area.x0; x < area.x1; ++x) {
            const std::uint8_t* pixel = canvas.at(x, y);
            if (pixel[3] == 0 || !seen_.insert(colourKey(pixel)).second) continue;
            if (seen_.size() > kMostColours) {
                tooMany_ = true;
                break;
            }
            pixels_.insert(pixels_.end(), {pixel[0], pixel[1], pixel[2], 255});
        }
}

std::optional<Canvas> ShownColours::asCanvas() const {
    if (tooMany_ || pixels_.empty()) return std::nullopt;
    Canvas strip(static_cast<unsigned>(pixels_.size() / 4), 1);
    strip.pixels = pixels_;
    return strip;
}

NearestColour::NearestColour(const GifPalette& palette)
    : palette_(palette), cache_(4096), cellFirst_(kCells * kCells * kCells, -1), cellEnd_(kCells * kCells * kCells, 0) {}

// The entries whose nearest point of the cell is no farther than the
// farthest point of the cell is from the entry nearest at worst: every
// colour of the cell has its nearest entry among them, and every entry as
// near as that one, in index order.
void NearestColour::listCandidates(std::size_t cell, const std::uint8_t* low) {
    std::size_t count = palette_.colours.size();
    std::vector<unsigned> nearestPoint(count);
    unsigned bound = ~0u;
    for (std::size_t c = 0; c < count; ++c) {
        unsigned nearest = 0, farthest = 0;
        for (int k = 0; k < 3; ++k) {
            int value = palette_.colours[c][k], lo = low[k], hi = low[k] + int(kCellSize) - 1;
            int inside = value < lo ? lo - value : value > hi ? value - hi : 0;
            int far = std::max(value - lo, hi - value);
            nearest += unsigned(inside * inside);
            farthest += unsigned(far * far);
        }
        nearestPoint[c] = nearest;
        bound = std::min(bound, farthest);
    }
    cellFirst_[cell] = static_cast<std::int32_t>(candidates_.size());
    for (std::size_t c = 0; c < count; ++c)
        if (nearestPoint[c] <= bound) candidates_.push_back(static_cast<std::uint8_t>(c));
    cellEnd_[cell] = static_cast<std::int32_t>(candidates_.size());
}

NearestColour::Match NearestColour::operator()(const std::uint8_t* pixel) {
    std::uint32_t key = colourKey(pixel) | 1u << 24;
    Slot& slot = cache_[(key * 2654435761u) >> 20];
    if (slot.key == key) return slot.match;
    std::size_t cell = (std::size_t(pixel[0] / kCellSize) * kCells + pixel[1] / kCellSize) * kCells + pixel[2] / kCellSize;
    if (cellFirst_[cell] < 0) {
        const std::uint8_t low[3] = {static_cast<std::uint8_t>(pixel[0] / kCellSize * kCellSize),
                                     static_cast<std::uint8_t>(pixel[1] / kCellSize * kCellSize),
                                     static_cast<std::uint8_t>(pixel[2] / kCellSize * kCellSize)};
        listCandidates(cell, low);
    }
    Match best{0, ~0u};
    for (std::int32_t n = cellFirst_[cell]; n < cellEnd_[cell] && best.distance != 0; ++n) {
        std::uint8_t c = candidates_[static_cast<std::size_t>(n)];
        unsigned d = colourDistance(pixel, palette_.colours[c].data());
        if (d < best.distance) best = Match{c, d};
    }
    slot = Slot{key, best};
    return best;
}
