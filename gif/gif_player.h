// A GIF played as browsers play it: each frame drawn at its place on the
// canvas, over what the frames before it left, with its transparency and
// its disposal applied before the next frame. Pure C++, no FreeImage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gif/gif_check.h"

// 32-bit pixels in FreeImage's byte order on little-endian machines (blue,
// green, red, alpha), rows from the top. Alpha is 0 or 255 on a played
// canvas; a resized one has every value.
struct Canvas {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas() = default;
    Canvas(unsigned w, unsigned h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* at(unsigned x, unsigned y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* at(unsigned x, unsigned y) const { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    bool hasTransparency() const;
};

// A rectangle of the canvas, right and bottom exclusive.
struct CanvasArea {
    unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Grows to hold the pixel (x, y); an empty area becomes that pixel.
    void include(unsigned x, unsigned y);
};

// The smallest area that holds both.
CanvasArea joined(const CanvasArea& a, const CanvasArea& b);

// One decoded frame: its colour indices, rows from the top, and its palette
// of 256 entries (red, green, blue).
struct FrameIndices {
    const std::uint8_t* indices = nullptr;
    std::ptrdiff_t pitch = 0;  // bytes from one row to the one below it
    const std::uint8_t (*palette)[3] = nullptr;
    // The pixels its data draws, in the order stored (rows in interlaced
    // order for an interlaced frame); the rest are left as they were.
    std::size_t reached = SIZE_MAX;
};

class GifPlayer {
public:
    explicit GifPlayer(const GifStructure& gif);

    // Draws the next frame (its indices null for a frame of no pixels) and
    // returns the canvas as it is shown until the next one. Parts of a frame
    // beyond the canvas are not drawn.
    const Canvas& draw(const GifFrame& frame, const FrameIndices& decoded);

    // Where the last draw may have changed the canvas: the area the frame
    // before it restored, and the frame's own; empty when nothing can have
    // changed.
    const CanvasArea& lastChange() const { return change_; }

private:
    CanvasArea change_;
    Canvas canvas_;
    Canvas beforeLast_;  // kept only while the last frame restores to previous
    GifFrame last_;
    bool hasLast_ = false;
};
