// A played GIF canvas resized without the colour hidden behind its
// transparent pixels bleeding into the edges: the pixels are weighted by
// their opacity before FreeImage's bilinear rescale (which treats alpha as
// one more channel; bilinear_resize computes it exactly as FreeImage does)
// and divided by it after.
#pragma once
#include "image_common/bitmap.h"
#include "gif/gif_player.h"

// The canvas's colours as a 24-bit bitmap, transparency ignored: for a
// canvas with none, the same picture FreeImage_ConvertTo24Bits gives of the
// decoded frame.
Bitmap opaqueBitmap(const Canvas& canvas);

// A 24-bit picture as an opaque canvas, for the GIF writer; an empty
// canvas for any other depth.
Canvas canvasOf(FIBITMAP* picture);

// The canvas resized to width x height for a GIF: a pixel under half
// opacity becomes transparent, one from half up opaque in its own colour.
Canvas resizedForGif(const Canvas& canvas, unsigned width, unsigned height);

// After a frame changed `changed` of the canvas, puts into `resized` (the
// canvas before it, resized for a GIF) the canvas as it is now, resized:
// only the output pixels the change can reach are computed again, each
// exactly as the whole resize computes it, so a pixel whose source did not
// change keeps its value to the bit.
void resizeChangedPart(const Canvas& canvas, const CanvasArea& changed, Canvas& resized);

// The canvas resized and laid over white, edge pixels blended, as a web
// page shows it: a 24-bit bitmap for a JPEG, which holds no transparency.
Bitmap resizedOverWhite(const Canvas& canvas, unsigned width, unsigned height);
