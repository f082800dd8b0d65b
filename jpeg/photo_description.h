// A resized photo's EXIF block, set on FreeImage's image before it is saved.
#pragma once
#include "image_common/bitmap.h"

// The EXIF block the rescaled image carries from its source (FreeImage's
// JPEG writer writes it as it was loaded) made the copy's own: its
// description kept, the preview and the MakerNote left out, its size set
// (exifForResizedCopy).
void carryDescription(FIBITMAP* rescaled);
