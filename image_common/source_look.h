// An output shows what its source shows: the source's colour profile and its
// EXIF orientation, carried or applied as each output kind can hold them.
#pragma once
#include "image_common/bitmap.h"

// Attaches the source's ICC profile, byte for byte, to the rescaled image
// when it fits its pixels (see profileFits); JPEG keeps it, and viewers
// apply it and the EXIF orientation themselves.
void carryProfile(FIBITMAP* source, FIBITMAP* rescaled);

// The rescaled image as a 24-bit picture in sRGB, turned and flipped as
// viewers show the source: what a GIF, which holds neither a profile nor an
// orientation, must show. A profile that does not fit is ignored. Null
// only when FreeImage runs out of memory.
Bitmap shownAsSource(FIBITMAP* source, FIBITMAP* rescaled);

// The source's EXIF orientation, 1 (as stored) to 8; 1 when it has none or
// an invalid one.
int exifOrientation(FIBITMAP* source);
