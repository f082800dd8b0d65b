// FreeImage decoding bytes already in memory, through reads of our own:
// FreeImage's memory stream copies an item at a time, and its JPEG reader
// asks for 4096 items of one byte.
#pragma once
#include <cstddef>

#include "image_common/bitmap.h"

// The image of that format decoded from the bytes with the load flags; null
// when FreeImage cannot decode it. The bytes are read where they are: the
// file is read once, so a file that changes meanwhile (a sync tool still
// writing it) reaches FreeImage only as it was checked.
Bitmap loadFromBytes(FREE_IMAGE_FORMAT format, const unsigned char* data, std::size_t size, int flags);
