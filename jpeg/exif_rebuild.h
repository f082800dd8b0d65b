// A photo's EXIF block as its resized copy carries it: the description of
// the picture (dates, camera, exposure, places, orientation, ...) without
// what only the source needs (the camera's preview, its private MakerNote),
// and the copy's own size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The TIFF data of an EXIF block (the bytes after "Exif\0\0") for a copy of
// width x height pixels, in the source's byte order:
// - IFD0 and the Exif, GPS and Interoperability IFDs, every tag value for
//   value, in their order, laid out anew without IFD1 (the preview and its
//   thumbnail) and without the MakerNote with its padding and offset schema
//   tags, and without a next link after a sub-IFD; never larger than the
//   source;
// - PixelXDimension and PixelYDimension (in the Exif IFD or IFD0), and
//   IFD0's ImageWidth and ImageLength where present, say the copy's size
//   (SHORT where the source had SHORT and the value fits, SLONG where it had
//   SLONG, else LONG).
// A block whose IFDs cannot be laid out anew (a value that points elsewhere
// in the block, a sub-IFD where none belongs) keeps every byte but its size
// tags, and every byte where setting those would leave it unsound. Empty
// when the block is not sound (isSoundExif).
std::vector<unsigned char> exifForResizedCopy(const unsigned char* tiff, std::size_t size, std::uint32_t width,
                                              std::uint32_t height);
