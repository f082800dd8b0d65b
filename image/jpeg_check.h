// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// A look at a JPEG's own structure before FreeImage decodes it. FreeImage 3.18
// corrupts memory on frames with unusual component counts and reads outside
// malformed EXIF blocks; such inputs never reach those paths.
#include <cstddef>
#include <cstdint>
#include <vector>

// Frames larger than this many pixels are refused: the decoded image alone
// would take gigabytes.
constexpr std::uint64_t kMaxJpegPixels = std::uint64_t(1) << 28;

struct ByteRange {
    std::size_t offset;
    std::size_t length;
};

struct JpegCheck {
    // False: not a JPEG FreeImage can decode safely (no frame before the
    // scan, a frame of other than 1, 3 or 4 components or 8-bit precision, a
    // zero or absurd size, segments running past the end).
    bool decodable = false;
    // Whole APP1 "Exif" segments (marker included) whose TIFF structure is
    // not sound; the file is decoded without them.
    std::vector<ByteRange> unsoundExif;
};

JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size);

// True when an EXIF block (the TIFF data after "Exif\0\0") is sound: byte
// order mark, 42, every IFD and every value inside the block, no IFD twice.
bool isSoundExif(const unsigned char* tiff, std::size_t size);

// The bytes with the given ranges (sorted, not overlapping) left out.
std::vector<unsigned char> withoutRanges(const unsigned char* bytes, std::size_t size,
                                         const std::vector<ByteRange>& ranges);
