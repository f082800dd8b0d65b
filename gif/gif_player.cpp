// The browsers' rules of play: a frame clipped to the canvas, drawn over what
// is there, then disposed of. Decoding the frame is gif_reading's.
#include "gif/gif_player.h"

#include <algorithm>
#include <cstring>

namespace {

// Where row `row` of an interlaced frame of `height` rows comes in its data:
// the rows of every eighth from the first, every eighth from the fifth,
// every fourth from the third, then every second.
unsigned interlacedRowOrder(unsigned row, unsigned height) {
    const unsigned first = (height + 7) / 8, second = height > 4 ? (height - 4 + 7) / 8 : 0,
                   third = height > 2 ? (height - 2 + 3) / 4 : 0;
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return first + row / 8;
    if (row % 4 == 2) return first + second + row / 4;
    return first + second + third + row / 2;
}

// The frame's part on the canvas.
CanvasArea clipped(const GifFrame& frame, const Canvas& canvas) {
    unsigned x0 = std::min(frame.left, canvas.width), y0 = std::min(frame.top, canvas.height);
    unsigned x1 = std::min(frame.left + frame.width, canvas.width);
    unsigned y1 = std::min(frame.top + frame.height, canvas.height);
    return {x0, y0, x1, y1};
}

}  // namespace

void CanvasArea::include(unsigned x, unsigned y) { *this = joined(*this, CanvasArea{x, y, x + 1, y + 1}); }

CanvasArea joined(const CanvasArea& a, const CanvasArea& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Canvas::hasTransparency() const {
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) return true;
    return false;
}

GifPlayer::GifPlayer(const GifStructure& gif) : canvas_(gif.canvasWidth, gif.canvasHeight) {}

const Canvas& GifPlayer::draw(const GifFrame& frame, const FrameIndices& decoded) {
    // The last frame's disposal, which browsers apply just before the next
    // frame is drawn: background is transparent, as every browser shows it.
    change_ = CanvasArea();
    if (hasLast_ && last_.disposal != GifDisposal::Leave) {
        CanvasArea area = clipped(last_, canvas_);
        change_ = area;
        if (last_.disposal == GifDisposal::RestoreBackground) {
            for (unsigned y = area.y0; y < area.y1; ++y)
                std::memset(canvas_.at(area.x0, y), 0, std::size_t(area.x1 - area.x0) * 4);
        } else if (last_.disposal == GifDisposal::RestorePrevious) {
            for (unsigned y = area.y0; y < area.y1; ++y)
                std::memcpy(canvas_.at(area.x0, y), beforeLast_.at(area.x0, y), std::size_t(area.x1 - area.x0) * 4);
        }
    }
    if (frame.disposal == GifDisposal::RestorePrevious) beforeLast_ = canvas_;
    else beforeLast_ = Canvas();
    last_ = frame;
    hasLast_ = true;
    if (!decoded.indices) return canvas_;

    CanvasArea area = clipped(frame, canvas_);
    change_ = joined(change_, area);
    for (unsigned y = area.y0; y < area.y1; ++y) {
        const std::uint8_t* row = decoded.indices + std::ptrdiff_t(y - frame.top) * decoded.pitch;
        std::uint8_t* out = canvas_.at(area.x0, y);
        // Where the data stops, the rest of the frame is not drawn.
        unsigned stored = frame.interlaced ? interlacedRowOrder(y - frame.top, frame.height) : y - frame.top;
        std::size_t rowStart = std::size_t(stored) * frame.width;
        if (rowStart >= decoded.reached) continue;
        std::size_t drawn = decoded.reached - rowStart;
        for (unsigned x = area.x0; x < area.x1; ++x, out += 4) {
            if (x - frame.left >= drawn) break;
            unsigned index = row[x - frame.left];
            if (frame.hasTransparency && index == frame.transparentIndex) continue;
            const std::uint8_t* colour = decoded.palette[index];
            out[0] = colour[2];
            out[1] = colour[1];
            out[2] = colour[0];
            out[3] = 255;
        }
    }
    return canvas_;
}
