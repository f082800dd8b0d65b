// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// An animated (or transparent) GIF built frame by frame in memory by
// FreeImage. Each frame stores only what changed since the picture the
// frames before it left, so an area that stays still in the source stays
// still in the output: it is never drawn again, in other colours.
#include <memory>
#include <optional>
#include <vector>

#include "image/gif_check.h"
#include "image/gif_player.h"

class GifEncoder {
public:
    // loopCount is the source's NETSCAPE loop field, copied; none writes none.
    GifEncoder(unsigned width, unsigned height, std::optional<unsigned> loopCount);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // The next frame as it must be shown, at the output's size, each pixel
    // opaque or transparent; delay in hundredths of a second. False when
    // FreeImage fails (out of memory).
    bool add(const Canvas& frame, unsigned delay);

    // The encoded file; empty on failure.
    std::vector<unsigned char> finish();

private:
    struct Rect {
        unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom exclusive
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    struct Pending {
        Rect rect;
        Canvas drawn;  // the rectangle's pixels; transparent where nothing is drawn
        unsigned delay = 0;
        GifDisposal disposal = GifDisposal::Leave;
    };
    void clearUnder(const Rect& area);
    bool flush();

    struct State;
    std::unique_ptr<State> state_;
    unsigned width_, height_;
    std::optional<unsigned> loopCount_;
    Canvas shown_;  // the output as a player shows it after the frames so far
    std::optional<Pending> pending_;
    int pages_ = 0;
    bool failed_ = false;
};
