// FreeImage 3.18's FreeImage_Rescale with FILTER_BILINEAR, byte for byte,
// for the pictures the roads rescale (8-bit grey, 24- and 32-bit): the same
// weights, each output channel the same sum of the same products in the
// same order, in the same two passes, rounded the same way. Only the loops
// are laid out anew: the vertical pass a whole row at a time (FreeImage
// walks it down each column, a cache miss a pixel), the horizontal one two
// rows at a time in SSE2's two lanes. Any other picture goes to FreeImage
// itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image_common/bitmap.h"

// Rows of pixels as FreeImage holds them: row y at bits + y * pitch, rows
// counted as its scanlines are, `channels` bytes a pixel.
struct PixelRows {
    std::uint8_t* bits;
    std::size_t pitch;
    unsigned width, height, channels;
};

// `source` rescaled into `output` (its size the output's, its channels the
// source's), as FreeImage's bilinear filter computes it.
void rescaleBilinear(const PixelRows& source, const PixelRows& output);

// The picture at width x height: a new bitmap carrying the source's
// metadata and resolution, as FreeImage_Rescale(…, FILTER_BILINEAR) gives
// it; null when the picture cannot be made.
Bitmap rescaledPicture(FIBITMAP* source, unsigned width, unsigned height);
