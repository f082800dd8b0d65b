// A picture's pixel rows, as the rescale's passes read and write them.
#pragma once
#include <cstddef>
#include <cstdint>

// Rows of pixels as FreeImage holds them: row y at bits + y * pitch, rows
// counted as its scanlines are, `channels` bytes a pixel.
struct PixelRows {
    std::uint8_t* bits;
    std::size_t pitch;
    unsigned width, height, channels;
};
