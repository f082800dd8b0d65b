// A look at a JPEG's whole structure before FreeImage decodes it. The file
// is walked to its end as libjpeg walks it (segments, the scans' entropy
// data skipped as its decoder and marker reader skip it, unknown markers
// taken as it takes them), so that every segment libjpeg keeps for
// FreeImage's readers is one this check has seen. FreeImage 3.18 corrupts
// memory on frames with unusual component counts and its readers read
// outside segments they do not test (jpeg_segments.h); such inputs never
// reach those paths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Frames larger than this many pixels are refused: the decoded image alone
// would take gigabytes.
constexpr std::uint64_t kMaxJpegPixels = std::uint64_t(1) << 28;

// A segment of the file as FreeImage is given it: left out where
// `replacement` is empty, else replaced by it.
struct SegmentEdit {
    std::size_t offset;
    std::size_t length;
    std::vector<unsigned char> replacement;
};

// A component's sampling factors, as its frame header gives them (1 to 4).
struct ComponentSampling {
    unsigned horizontal, vertical;
};

struct JpegCheck {
    // False: not a JPEG FreeImage can decode safely (no frame before the
    // scan, a frame of other than 1, 3 or 4 components or 8-bit precision, a
    // zero or absurd size, a second frame or start of image, segments
    // running past the end before the first scan).
    bool decodable = false;
    // The frame's size, as FreeImage decodes it whole.
    std::uint32_t frameWidth = 0, frameHeight = 0;
    std::vector<ComponentSampling> components;
    // libjpeg reads every scan before the first row when there are more
    // than one (a progressive frame, or a scan short of some components),
    // and holds every coefficient of the frame meanwhile.
    bool multiScan = false;
    // The frame's 8x8 blocks, every component's, laid out in whole MCUs as
    // libjpeg holds them.
    std::uint64_t frameBlocks = 0;
    // The 8x8 blocks the scans visit, summed over scans: a frame's entropy
    // decoding costs this whatever the file's size.
    std::uint64_t scannedBlocks = 0;
    // The segments FreeImage must not see as they are, in file order (see
    // jpeg_segments.h). Empty for most photos.
    std::vector<SegmentEdit> edits;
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
