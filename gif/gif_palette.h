// The colour tables of a GIF output: how many entries a table needs, its
// colours chosen exactly or by Wu's method (FreeImage), and each pixel put
// on the nearest colour of a table already chosen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "gif/gif_player.h"

// A table's colours (blue, green, red, as a Canvas holds them), at most 255:
// the entry after the last colour is always free for the transparent index.
struct GifPalette {
    std::vector<std::array<std::uint8_t, 3>> colours;

    unsigned transparentIndex() const { return static_cast<unsigned>(colours.size()); }
    // Entries as written: colours and the transparent one (unless no pixel
    // of the file can be transparent), rounded up to a power of two from 2
    // to 256, as GIF stores a table.
    unsigned tableSize(bool transparentEntry = true) const;
};

// Squared distance in RGB between two pixels (blue, green, red first).
inline unsigned colourDistance(const std::uint8_t* a, const std::uint8_t* b) {
    int d0 = int(a[0]) - b[0], d1 = int(a[1]) - b[1], d2 = int(a[2]) - b[2];
    return unsigned(d0 * d0 + d1 * d1 + d2 * d2);
}

// The opaque pixels of `canvas` chosen by `wanted` (one flag a pixel, all when
// empty) get a table: their exact colours when there are 255 or fewer, in
// the order first met, else 255 colours by Wu's method. `indices` receives
// each chosen pixel's entry (others untouched; it must hold one byte a
// pixel). False when FreeImage runs out of memory.
bool chooseColours(const Canvas& canvas, const std::vector<std::uint8_t>& wanted, GifPalette& palette,
                   std::vector<std::uint8_t>& indices);

// How many colours the opaque pixels of `picture` show; past 255, 256.
std::size_t coloursShown(const Canvas& picture);

// `picture` with its opaque pixels on `most` colours (2 to 255) chosen by
// Wu's method, as FreeImage reduces a picture for its GIF writer; none when
// FreeImage fails.
std::optional<Canvas> inWuColours(const Canvas& picture, std::size_t most);

// `picture` with its opaque pixels on the nearest of `most` colours (2 to
// 255) that NeuQuant (FreeImage's other quantiser) learns from them at the
// full 8 bits a channel, where Wu's cells of 8 levels merge near shades;
// none when FreeImage fails.
std::optional<Canvas> inLearnedColours(const Canvas& picture, std::size_t most);

// `picture` with each opaque pixel put on the nearest of the colours
// `source` shows, as gifsicle resizes; none when `source` shows more than a
// table holds.
std::optional<Canvas> onColoursOf(const Canvas& source, const Canvas& picture);

// The opaque colours a run of canvases shows, gathered frame by frame (the
// area each frame changed), in the order first met: an animation's colours
// as one canvas of a pixel each, for onColoursOf. None past 255.
class ShownColours {
public:
    void add(const Canvas& canvas, const CanvasArea& area);
    std::optional<Canvas> asCanvas() const;

private:
    std::unordered_set<std::uint32_t> seen_;
    std::vector<std::uint8_t> pixels_;
    bool tooMany_ = false;
};

// The nearest colour of a fixed table for each pixel, and how far it is,
// exactly as a scan of the whole table finds it (the lowest index among
// equals). Colours met before are answered from a cache; a miss searches
// only the entries that can be nearest in the colour's cell of a grid over
// RGB, listed when the cell is first met: a handful where a scan reads 255.
class NearestColour {
public:
    explicit NearestColour(const GifPalette& palette);
    struct Match {
        std::uint8_t index;
        unsigned distance;  // squared, as colourDistance
    };
    Match operator()(const std::uint8_t* pixel);

private:
    static constexpr unsigned kCellSize = 16;  // levels a channel
    static constexpr unsigned kCells = 256 / kCellSize;
    void listCandidates(std::size_t cell, const std::uint8_t* low);

    const GifPalette& palette_;
    struct Slot {
        std::uint32_t key = 0;  // colour + 1 << 24 once filled
        Match match{0, 0};
    };
    std::vector<Slot> cache_;
    // Each cell's candidates in candidates_, [first, end); first -1 while
    // the cell has not been met.
    std::vector<std::int32_t> cellFirst_, cellEnd_;
    std::vector<std::uint8_t> candidates_;
};
