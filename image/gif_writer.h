// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// A GIF file written frame by frame: the screen, a global colour table of
// any size, the loop block, and each frame with its graphic control
// extension, its own table where it has one, and its LZW data. Pure C++, no
// FreeImage: FreeImage's writer stores each frame as a file of its own and
// reads it back before it writes the whole, encodes every frame twice and
// clears 12 MB of tables for each encoding, which made it most of the time
// of a long animation; and it writes tables of 2, 16 or 256 entries only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/gif_check.h"
#include "image/gif_palette.h"

struct GifFrameToWrite {
    unsigned left = 0, top = 0, width = 0, height = 0;
    const std::uint8_t* indices = nullptr;  // width x height, rows from the top
    const GifPalette* local = nullptr;      // none: the global table
    std::optional<unsigned> transparentIndex;
    unsigned delay = 0;  // hundredths of a second
    GifDisposal disposal = GifDisposal::Leave;
};

class GifWriter {
public:
    // loopCount: the NETSCAPE loop field (0 for ever); none writes no loop block.
    GifWriter(unsigned width, unsigned height, const GifPalette& global, std::optional<unsigned> loopCount);
    void add(const GifFrameToWrite& frame);
    // The whole file, trailer included; the writer is spent.
    std::vector<unsigned char> finish();

private:
    std::vector<unsigned char> bytes_;
    unsigned globalBits_;  // log2 of the global table's size
};

// The LZW data of one frame's indices (each below 2^codeSize) as GIF
// stores it: the minimum code size, sub-blocks of at most 255 bytes, and the
// block terminator.
void writeLzwData(const std::uint8_t* indices, std::size_t count, unsigned codeSize, std::vector<unsigned char>& out);
