// An animated (or transparent) GIF built frame by frame in memory. The
// colours the first frames draw make the table the frames share; a later
// frame carries a table of its own only when the shared one shows it worse
// than the frames it was made from. Each frame stores only the pixels whose
// picture changed and that the output does not already show nearly as they
// are, or as well as the table could, so a still area is never drawn again,
// in other colours; a frame that changes nothing anyone would see is merged
// into the one before.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gif/gif_check.h"
#include "gif/gif_palette.h"
#include "gif/gif_player.h"
#include "gif/gif_writer.h"

// Two delays (hundredths of a second) as one frame that plays as long in a
// browser, which plays 0 and 1 as 10; at most 65,535, as GIF stores it.
unsigned mergedDelay(unsigned first, unsigned second);

// Frames wait, in order, until the table they share is made from them: at
// most this many bytes of them, counted as they cost (pixels, the frame's
// own record and the allocator's share), then the table is made. The
// sample of their colours stays within as much again.
constexpr std::size_t kGifHeldBytes = std::size_t(16) << 20;

// What a held frame costs beyond its pixels: its record in the list of
// held frames and the allocator's header and rounding of its pixel block.
constexpr std::size_t kHeldFrameOverhead = sizeof(std::pair<Canvas, unsigned>) + 32;

// At most this many frames of one file carry a table of their own; later
// ones stay on the shared table. Each is made by Wu's method, about 12 ms
// whatever the frame's size (bench/run --worst-gifs: a thousand frames of
// 160x120 noise, each with colours of its own, in 12 s).
constexpr unsigned kMostOwnTables = 1000;

// A changed pixel whose shown colour is within this squared distance of its
// new one (red, green and blue differences squared and summed: about 4
// levels a channel) stays as it is shown, on the shared table or a frame's
// own, and counts as that far off: no one sees the difference, and drawing
// it again costs bytes in every frame of a clip whose colours shimmer. A
// still area never moves for it: a pixel the frame does not change is not
// looked at. Measured with the bar below on the eleven animations of
// bench/run --gifs halved: together they took the outputs from 1.13 to
// 0.87 times gifsicle -O2's bytes, every one still sharper than gifsicle's
// and ImageMagick's; this alone gave 1.008, the bar alone 1.015.
constexpr unsigned kKeptDistance = 48;

// A frame shows its changes on the shared table when their mean squared
// error there (red, green and blue summed) is no larger than the table's
// own over the pixels it was made from: the frames it serves look no worse
// than the average frame it was made for. Where the table shows its pixels
// nearly exactly, the bar is this, a kept pixel's distance: at 12 (2 levels
// a channel) a panorama revealed strip by strip sent 245 of its 259 frames
// to tables of their own, and a terminal recording 185 of 549, up to 768
// bytes each, for differences no one sees; at 48, none.
constexpr double kLeastSharedError = 48.0;

// A still picture (every pixel opaque, or transparent where it shows
// nothing) as a GIF of one frame: a table of the colours it uses, no loop
// block unless loopCount is given, no control block unless it has a delay
// or transparent pixels. Empty when FreeImage fails or the file would pass
// its bound.
// A photo's comments go with it, one comment extension each.
std::vector<unsigned char> encodeStillGif(const Canvas& picture, unsigned delay, std::optional<unsigned> loopCount,
                                          const std::vector<std::string>& comments = {});

class GifEncoder {
public:
    // loopCount is the source's NETSCAPE loop field, copied; none writes none.
    // heldBytes bounds the frames the shared table is made from; maxBytes
    // the file (kMaxGifOutputBytes).
    GifEncoder(unsigned width, unsigned height, std::optional<unsigned> loopCount,
               std::size_t heldBytes = kGifHeldBytes, std::size_t maxBytes = kMaxGifOutputBytes);
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // The next frame as it must be shown, at the output's size, each pixel
    // opaque or transparent; delay in hundredths of a second. False when
    // FreeImage fails (out of memory) while choosing a frame's colours, or
    // the file has grown past its bound.
    bool add(const Canvas& frame, unsigned delay);

    // Comment extensions written before the frames.
    void setComments(std::vector<std::string> comments) { comments_ = std::move(comments); }

    // The encoded file; empty on failure.
    std::vector<unsigned char> finish();

    // What the frames held for the shared table cost now, in bytes (their
    // sample apart).
    std::size_t heldBytes() const { return heldBytes_; }

private:
    struct Pending {
        CanvasArea rect;
        std::vector<std::uint8_t> indices;  // the rectangle's, rows from the top
        std::optional<GifPalette> local;    // none: the shared table
        unsigned delay = 0;
        GifDisposal disposal = GifDisposal::Leave;
        unsigned transparentIndex(const GifPalette& shared) const;
    };
    bool releaseHeld();
    bool encode(const Canvas& frame, unsigned delay);
    void clearForTransparency(const Canvas& frame, CanvasArea& cleared);
    const Canvas& withStillPixelsAsShown(const Canvas& frame, const CanvasArea& cleared);
    bool reduceChanges(const Canvas& frame, std::optional<GifPalette>& local, unsigned& transparent);
    bool flush();

    unsigned width_, height_;
    std::optional<unsigned> loopCount_;
    std::size_t heldLimit_, maxBytes_;
    std::vector<std::pair<Canvas, unsigned>> held_;
    std::size_t heldBytes_ = 0;
    std::vector<std::uint8_t> sample_;  // the pixels the held frames draw
    bool sharedReady_ = false;
    GifPalette shared_;
    std::optional<NearestColour> sharedNearest_;  // kept from frame to frame: its cache and grid fill once
    double sharedError_ = 0;             // the mean squared error a frame may have on the shared table
    Canvas meant_;                       // the last frame as it had to be shown, before colour reduction
    Canvas shown_;                       // the output as a player shows it after the frames so far
    std::vector<std::uint8_t> changed_;  // one flag a pixel: its picture changed
    std::vector<std::uint8_t> indices_;  // one entry a pixel for the frame being reduced
    std::optional<Pending> pending_;
    std::optional<GifWriter> writer_;  // made with the shared table
    Canvas beforeClear_;               // the output as shown before the last clearing
    Canvas redrawn_;                   // a frame with its still pixels in the colours they were shown in
    bool opaqueStill_ = false;
    std::vector<std::string> comments_;         // one frame, every pixel opaque: no transparent entry, no control
    int frames_ = 0;
    unsigned ownTables_ = 0;
    bool failed_ = false;
};
