// FreeImage 3.18's FreeImage_Rescale with FILTER_BILINEAR, byte for byte,
// for the pictures the roads rescale (8-bit grey, 24- and 32-bit): the same
// weights, each output channel the same sum of the same products in the
// same order, in the same two passes, rounded the same way. Only the loops
// are laid out anew: the vertical pass a whole row at a time (FreeImage
// walks it down each column, a cache miss a pixel), the horizontal one
// several rows at a time in the lanes of SSE2 or, where the processor has
// it, AVX (image_common/bilinear_passes_avx). Any other picture goes to
// FreeImage itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image_common/bitmap.h"
#include "image_common/pixel_rows.h"

// The vector lanes the filter runs in: AVX's four where the processor has
// them, else SSE2's two (every x86-64 processor's); the bytes are the same.
enum class Lanes { Widest, Sse2 };

// `source` rescaled into `output` (its size the output's, its channels the
// source's), as FreeImage's bilinear filter computes it.
void rescaleBilinear(const PixelRows& source, const PixelRows& output, Lanes lanes = Lanes::Widest);

// The picture at width x height: a new bitmap carrying the source's
// metadata and resolution, as FreeImage_Rescale(…, FILTER_BILINEAR) gives
// it; null when the picture cannot be made.
Bitmap rescaledPicture(FIBITMAP* source, unsigned width, unsigned height);
