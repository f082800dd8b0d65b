// The orientation a photo's EXIF block gives, read from the block's bytes
// before anything is decoded, so that the copy's size can be chosen for the
// picture as it is shown. FreeImage's own reading after the decode
// (image_common/source_look.h) stays the one the copy follows.
#pragma once
#include <cstddef>

// IFD0's Orientation in a sound block (exif_soundness.h), 1 to 8, as SHORT,
// LONG or SLONG (some cameras write 32 bits; viewers turn those too), the
// last such entry as FreeImage keeps it; 1 when there is none or it is no
// orientation.
int exifOrientationIn(const unsigned char* tiff, std::size_t size);

// True for the orientations whose picture is shown turned a quarter: the
// stored frame's width is the shown height.
constexpr bool isShownTurned(int orientation) { return orientation >= 5 && orientation <= 8; }
