// gif/: the GIF road, a GIF checked, played, resized, given colours and written.
#pragma once
// What converting a GIF will cost, from its structure alone, before
// anything is decoded: the window is frozen while a run goes on, so a GIF
// that would take minutes or gigabytes is refused up front and counted as
// not converted. Pure C++, no FreeImage.
#include <cstddef>

#include "gif/gif_check.h"
#include "picture/conversion_bounds.h"

// Work in units of about a nanosecond on a 2-core machine like the
// development one, each rate the worst measured (bench/run --worst-gifs):
// - a frame: FreeImage decodes each through a GIF reader of its own, which
//   clears megabytes of tables, about 70 us, and the encoder's own steps;
constexpr unsigned long long kFrameWork = 120000;
// - a canvas pixel a frame: playing the frame on the canvas;
constexpr unsigned long long kCanvasPixelWork = 2;
// - an output pixel a frame: the encoder's passes over the whole output;
constexpr unsigned long long kOutputPixelWork = 4;
// - an output pixel a frame may change (its rectangle, and the one the
//   frame before clears, scaled): resized, put on a table and compressed,
//   78 to 89 ns measured on noise enlarged twentyfold, and twice that where
//   the frame takes a table of its own (Wu's method over its changes).
constexpr unsigned long long kChangedPixelWork = 220;

// The tables of frames' own (at most kMostOwnTables, about 12 ms each)
// take the rest of a minute.
constexpr unsigned long long kMaxGifWork = kMaxWork;

// The memory a conversion holds, in bytes: the canvas as played, a copy of
// it while a frame restores to previous, and a decoded frame; the output's
// frames (resized, as last meant, as shown), the encoder's flags and
// indices and the frame waiting to be written. Beside the output file
// itself (kMaxGifOutputBytes), at most this much: the whole stays under
// 1 GiB.
constexpr unsigned long long kCanvasPixelBytes = 9;
// (25 measured on noise enlarged to 4000 wide, 30 where frames take tables
// of their own, whose colours are chosen from a packed copy of their changes)
constexpr unsigned long long kOutputPixelBytes = 32;
constexpr unsigned long long kMaxGifHeldBytes = kMaxHeldBytes;

struct GifCost {
    unsigned long long work = 0;
    unsigned long long bytes = 0;
    bool acceptable() const { return work <= kMaxGifWork && bytes <= kMaxGifHeldBytes; }
};

// The cost of playing the first `frames` frames and writing them at
// width x height.
GifCost gifCost(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height);
