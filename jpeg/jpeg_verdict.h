// Whether FreeImage may decode a JPEG, previews and all: the walk
// (jpeg_check) handed the judgement of the EXIF previews it meets, which
// are JPEGs walked and costed in turn (jpeg_cost). The recursion of the
// format stays inside this file; the files below it never include it.
#pragma once
#include <cstddef>

#include "jpeg/jpeg_check.h"

// A photo's own file, walked at depth 0.
JpegCheck checkPhoto(const unsigned char* bytes, std::size_t size);

// An EXIF preview `depth` previews deep: a JPEG the walk passes unchanged
// (FreeImage decodes it as it stands) whose whole decode takes at most a
// tenth of the bounds, in time and in memory.
bool previewFits(const unsigned char* jpeg, std::size_t size, int depth);
