// What converting a GIF will cost, from its structure alone, before
// anything is decoded: the window is frozen while a run goes on, so a GIF
// that would take minutes or gigabytes is refused up front and counted as
// not converted. Pure C++, no FreeImage.
#pragma once
#include <cstddef>

#include "gif/gif_check.h"
#include "image_common/conversion_bounds.h"

// Work in units of about a nanosecond on a machine of the development
// one's kind (2 cores, a virtual machine whose page faults are dear). Each
// rate is fitted to the time Pixmere's conversion core took on GIFs made to
// show it nearly alone, the corpus's largest animations and the worst inputs
// (bench/run --gif-costs), then raised by a third, so that every one of
// them took between half and nearly twice what is predicted:
// - a frame: FreeImage decodes each through a GIF reader of its own, which
//   clears megabytes of tables, and the encoder's own steps;
constexpr unsigned long long kFrameWork = 300000;
// - a byte of a frame's compressed data: LZW codes, each a string to copy;
//   noise, a code every pixel or two, decodes four times slower than a
//   picture of few colours;
constexpr unsigned long long kDataByteWork = 24;
// - a pixel of a frame as its descriptor declares it: decompressed into a
//   bitmap by FreeImage, whether or not it lands on the canvas;
constexpr unsigned long long kDecodedPixelWork = 3;
// - a canvas pixel a frame draws, or clears before it (the first frame the
//   whole canvas): drawn, and read again by the resize of what changed;
constexpr unsigned long long kSourcePixelWork = 13;
// - a canvas pixel a frame that restores to the previous picture copies
//   first (a memory copy's rate, not measured apart);
constexpr unsigned long long kCopiedPixelWork = 1;
// - an output pixel a frame: the encoder's passes over the whole output;
constexpr unsigned long long kOutputPixelWork = 6;
// - an output pixel a frame may change (its rectangle, and the one the
//   frame before clears, scaled): resized, put on a table and compressed;
constexpr unsigned long long kChangedPixelWork = 20;
// - a frame with colours of its own in the source, or of noise (at most
//   kMostOwnTables of them): its copy most likely needs a table of its own
//   too, chosen by Wu's method over its changes;
constexpr unsigned long long kOwnTableWork = 3200000;
// - and beside kChangedPixelWork, an output pixel a frame may change for
//   each byte of compressed data a pixel of the frame takes (at most 1.5):
//   a frame of noise changes its output into colours without end, each
//   looked up and compressed on its own.
constexpr unsigned long long kDenseChangedPixelWork = 60;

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

// What playing the first `frames` frames and writing them at width x height
// does, counted as the rates above count it; `toGif` false for a JPEG of the
// first frame, which puts no pixel on a colour table.
struct GifWorkCounts {
    unsigned long long frames = 0, ownTables = 0, dataBytes = 0, decodedPixels = 0, sourcePixels = 0,
                       copiedPixels = 0, outputPixels = 0, changedPixels = 0, denseChangedPixels = 0;
};
GifWorkCounts gifWorkCounts(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height,
                            bool toGif = true);

// The cost of playing the first `frames` frames and writing them at
// width x height, as a GIF or (`toGif` false) a JPEG.
GifCost gifCost(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height, bool toGif = true);
