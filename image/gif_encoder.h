// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// An animated (or transparent) GIF built frame by frame in memory. The
// colours the first frames draw make the table the frames share; a later
// frame carries a table of its own only when the shared one shows it worse
// than the frames it was made from. Each frame stores only the pixels whose
// picture changed and that the output does not already show as well as the
// table could, so a still area is never drawn again, in other colours; a
// frame that changes nothing is merged into the one before.
#include <optional>
#include <utility>
#include <vector>

#include "image/gif_check.h"
#include "image/gif_palette.h"
#include "image/gif_player.h"
#include "image/gif_writer.h"

// Two delays (hundredths of a second) as one frame that plays as long in a
// browser, which plays 0 and 1 as 10; at most 65,535, as GIF stores it.
unsigned mergedDelay(unsigned first, unsigned second);

// Frames wait, in order, until the table they share is made from them: at
// most this many pixels of them (16 MiB), then the table is made.
constexpr std::size_t kGifHeldPixels = std::size_t(1) << 22;

class GifEncoder {
public:
    // loopCount is the source's NETSCAPE loop field, copied; none writes none.
    // heldPixels bounds the frames the shared table is made from.
    GifEncoder(unsigned width, unsigned height, std::optional<unsigned> loopCount,
               std::size_t heldPixels = kGifHeldPixels);
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // The next frame as it must be shown, at the output's size, each pixel
    // opaque or transparent; delay in hundredths of a second. False when
    // FreeImage fails (out of memory) while choosing a frame's colours.
    bool add(const Canvas& frame, unsigned delay);

    // The encoded file; empty on failure.
    std::vector<unsigned char> finish();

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
    bool reduceChanges(const Canvas& frame, std::optional<GifPalette>& local, unsigned& transparent);
    bool flush();

    unsigned width_, height_;
    std::optional<unsigned> loopCount_;
    std::size_t heldLimit_;
    std::vector<std::pair<Canvas, unsigned>> held_;
    std::size_t heldPixels_ = 0;
    std::vector<std::uint8_t> sample_;  // the pixels the held frames draw
    bool sharedReady_ = false;
    GifPalette shared_;
    double sharedError_ = 0;             // the mean squared error a frame may have on the shared table
    Canvas meant_;                       // the last frame as it had to be shown, before colour reduction
    Canvas shown_;                       // the output as a player shows it after the frames so far
    std::vector<std::uint8_t> changed_;  // one flag a pixel: its picture changed
    std::vector<std::uint8_t> indices_;  // one entry a pixel for the frame being reduced
    std::optional<Pending> pending_;
    std::optional<GifWriter> writer_;  // made with the shared table
    int frames_ = 0;
    bool failed_ = false;
};
