// A GIF file written frame by frame: the screen, a global colour table of
// any size, the loop block, comments, and each frame with its graphic
// control extension where it has a delay, a disposal or transparency to
// say, its own table where it has one, and its LZW data. Pure C++, no
// FreeImage: FreeImage's writer stores each frame as a file of its own and
// reads it back before it writes the whole, encodes every frame twice and
// clears 12 MB of tables for each encoding, which made it most of the time
// of a long animation; and it writes tables of 2, 16 or 256 entries only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gif/gif_check.h"
#include "gif/gif_palette.h"

// No GIF output grows past this: a browser plays a file of hundreds of
// megabytes badly if at all, and the program holds the whole file in memory
// until it is written whole or not at all. The largest real animation met
// (a full-HD screen capture of a thousand frames at its own size) writes
// tens of megabytes; a thousand frames of enlarged noise would write
// gigabytes.
constexpr std::size_t kMaxGifOutputBytes = std::size_t(256) << 20;

// The LZW encoder's string table, kept from one frame to the next.
class LzwStringTable;

struct GifFrameToWrite {
    unsigned left = 0, top = 0, width = 0, height = 0;
    const std::uint8_t* indices = nullptr;  // width x height, rows from the top
    const GifPalette* local = nullptr;      // none: the global table
    std::optional<unsigned> transparentIndex;
    unsigned delay = 0;  // hundredths of a second
    GifDisposal disposal = GifDisposal::Leave;
    // A graphic control extension says the delay, the disposal and the
    // transparent index; a still with none of them is written without one.
    bool control = true;
};

class GifWriter {
public:
    // loopCount: the NETSCAPE loop field (0 for ever); none writes no loop block.
    // maxBytes bounds the file (kMaxGifOutputBytes). transparentEntry false
    // sizes the global table to its colours alone, for a file none of whose
    // pixels is transparent.
    GifWriter(unsigned width, unsigned height, const GifPalette& global, std::optional<unsigned> loopCount,
              std::size_t maxBytes = kMaxGifOutputBytes, bool transparentEntry = true);
    ~GifWriter();
    GifWriter(GifWriter&&) noexcept;
    GifWriter& operator=(GifWriter&&) noexcept;
    // A comment extension holding `text`, before the frames.
    void addComment(const std::string& text);
    // False once the file would grow past its bound; nothing more is written.
    bool add(const GifFrameToWrite& frame);
    // The whole file, trailer included, or empty past the bound; the writer
    // is spent.
    std::vector<unsigned char> finish();

private:
    std::vector<unsigned char> bytes_;
    unsigned globalBits_;  // log2 of the global table's size
    std::size_t maxBytes_;
    bool full_ = false;
    std::unique_ptr<LzwStringTable> table_;
};

// The LZW data of one frame's indices (each below 2^codeSize) as GIF
// stores it: the minimum code size, sub-blocks of at most 255 bytes, and the
// block terminator. False, with `out` as it was, when `out` would grow past
// maxBytes.
bool writeLzwData(const std::uint8_t* indices, std::size_t count, unsigned codeSize, std::vector<unsigned char>& out,
                  std::size_t maxBytes = SIZE_MAX);
