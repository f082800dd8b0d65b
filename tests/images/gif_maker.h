#pragma once
// GIFs written byte by byte for tests, independently of FreeImage's writer,
// and GIF outputs played back by ImageMagick (-coalesce), as a browser plays
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MadeRect {
    unsigned x, y, width, height;
    std::uint8_t index;  // palette index drawn there
};

struct MadeFrame {
    unsigned left, top, width, height;
    std::uint8_t fill;                 // index of every pixel not in a rect
    std::vector<MadeRect> rects;       // frame-relative
    unsigned delay = 10;               // hundredths of a second
    unsigned disposal = 1;             // as stored, 0 to 7
    std::optional<std::uint8_t> transparent;
    bool noise = false;                // fill with indices 16..255 in a fixed pattern instead
    // Non-zero: the fill is noise of every index, a pattern of this seed's
    // own, and with `ownTable` the frame carries a table of 256 colours of
    // the seed's own instead of the global one.
    std::uint32_t seed = 0;
    bool ownTable = false;
};

struct MadeGif {
    unsigned width, height;
    std::optional<unsigned> loop;  // NETSCAPE2.0 field; none writes no block
    std::vector<MadeFrame> frames;
};

// The colour (red, green, blue) of a palette index of every made GIF.
const std::uint8_t* madeColour(unsigned index);
enum MadeColour : std::uint8_t { Magenta = 0, Red = 1, Green = 2, Blue = 3, White = 4, Black = 5 };

std::vector<unsigned char> makeGif(const MadeGif& gif);

// One frame of a GIF as played: RGBA, rows from the top.
struct PlayedFrame {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(unsigned x, unsigned y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

// Every frame of the GIF as ImageMagick plays it; resized to width x height
// with a triangle (bilinear) filter when they are non-zero.
std::vector<PlayedFrame> playedFrames(const std::string& unixPath, unsigned width = 0, unsigned height = 0);

// The first frame as ImageMagick plays it, on the whole canvas; none when
// ImageMagick cannot play the file.
std::optional<PlayedFrame> playedFirstFrame(const std::string& unixPath);
bool hasTransparency(const PlayedFrame& frame);

// A GIF file's frames and colour tables as stored (0 entries: no table).
struct StoredFrame {
    unsigned delay;         // hundredths of a second
    unsigned localEntries;  // its own colour table
    unsigned codeSize;      // LZW minimum code size
};
struct StoredGif {
    unsigned globalEntries = 0;
    std::vector<StoredFrame> frames;
};
StoredGif storedGif(const std::string& unixPath);

// The delays (hundredths) and the NETSCAPE loop field as stored in the file.
std::vector<unsigned> storedDelays(const std::string& unixPath);
// How long the delays play in a browser, which plays 0 and 1 as 10.
unsigned playedTime(const std::vector<unsigned>& delays);
std::optional<unsigned> storedLoop(const std::string& unixPath);
