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

// A segment of the file as FreeImage is given it: left out where
// `replacement` is empty, else replaced by it (the same length).
struct SegmentEdit {
    std::size_t offset;
    std::size_t length;
    std::vector<unsigned char> replacement;
};

struct JpegCheck {
    // False: not a JPEG FreeImage can decode safely (no frame before the
    // scan, a frame of other than 1, 3 or 4 components or 8-bit precision, a
    // zero or absurd size, segments running past the end).
    bool decodable = false;
    // The frame's size, as FreeImage decodes it whole.
    std::uint32_t frameWidth = 0, frameHeight = 0;
    // The APP1 "Exif" segments (marker included) FreeImage must not see as
    // they are, in file order: the first one cut when its description is not
    // sound, else with the parts FreeImage would read outside it unlinked
    // (its preview, its MakerNotes); every later one cut, as readers show
    // the first. Empty for most photos: the file is then decoded as it is.
    std::vector<SegmentEdit> exifEdits;
};

// `previewDepth` counts the EXIF previews the bytes are nested in (a
// photo's own file is at 0).
JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth = 0);

// True when an EXIF block (the TIFF data after "Exif\0\0") is sound: byte
// order mark, 42, IFD0 with its next link, the Exif, GPS and
// Interoperability IFDs its links lead to, every value of those inside the
// block, no IFD twice. IFD1 and the links after sub-IFDs, which FreeImage
// reads (if at all) with tests of its own, are left to
// exif_reader_reach.h.
bool isSoundExif(const unsigned char* tiff, std::size_t size);

// The bytes with the edits (sorted, not overlapping) applied.
std::vector<unsigned char> withEdits(const unsigned char* bytes, std::size_t size,
                                     const std::vector<SegmentEdit>& edits);
