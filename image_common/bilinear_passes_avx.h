// The bilinear filter's two passes in AVX's four lanes, for processors
// that have them (the caller asks): every byte the same as FreeImage's
// scalar loops give, as image_common/picture_rescale says.
#pragma once
#include "image_common/bilinear_weights.h"
#include "image_common/pixel_rows.h"

// Across each row: `in`'s width filtered to `out`'s, the heights the same.
void horizontalPassAvx(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights);

// Down each column: `in`'s height filtered to `out`'s, the widths the same.
void verticalPassAvx(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights);
