// FreeImage's bilinear rescale of a 32-bit bitmap (FreeImage_Rescale with
// FILTER_BILINEAR), computed pixel by pixel from the whole output's grid:
// any part of the output comes out exactly as it does in the whole. The
// GIF road resizes again only where a frame changed the canvas, and a
// part resized as a picture of its own samples the source from other
// coordinates, which at an exact half (an output sample on the boundary of
// two source pixels) rounds the other way. Pure C++, no FreeImage.
#pragma once
#include "gif/gif_player.h"

// Puts into `area` of `resized` (the output, of its final size) `source`
// rescaled to that size, each pixel's colour weighted by its opacity: a
// transparent pixel of the played canvas (alpha 0) weighs nothing.
void resizeByOpacity(const Canvas& source, Canvas& resized, const CanvasArea& area);
