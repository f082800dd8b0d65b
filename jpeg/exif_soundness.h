// Whether an EXIF block's description can be read at all: the structure
// every reader of the block takes for granted, proved inside the block.
// A leaf, handed the bytes of the block alone (the TIFF data after
// "Exif\0\0"); where FreeImage's reader goes beyond the description is
// exif_reader_reach's to prove.
#pragma once
#include <cstddef>

// True when the block is sound: byte order mark, 42, IFD0 with its next
// link, the Exif, GPS and Interoperability IFDs its links lead to, every
// value of those inside the block, no IFD twice. IFD1 and the links after
// sub-IFDs, which FreeImage reads (if at all) with tests of its own, are
// left to exif_reader_reach.h.
bool isSoundExif(const unsigned char* tiff, std::size_t size);
