// A look at a JPEG's whole structure before FreeImage decodes it. The file
// is walked to its end as libjpeg walks it (segments, the scans' entropy
// data skipped as its decoder and marker reader skip it, unknown markers
// taken as it takes them), so that every segment libjpeg keeps for
// FreeImage's readers is one this check has seen. FreeImage 3.18 corrupts
// memory on frames with unusual component counts and its readers read
// outside segments they do not test (jpeg_segments.h); such inputs never
// reach those paths. The bytes decoded are a fixed point of the walk: the
// edited file is walked again and must show the same segments, frame and
// scans with nothing more to edit. What a decode costs is jpeg_cost's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jpeg/exif_reader_reach.h"
#include "jpeg/jpeg_segments.h"

// Frames larger than this many pixels are refused: the decoded image alone
// would take gigabytes.
constexpr std::uint64_t kMaxJpegPixels = std::uint64_t(1) << 28;

// Why a file is not one FreeImage may decode, as libjpeg's error codes say
// why it stopped.
enum class JpegRefusal {
    None,
    NotJpeg,             // no start of image
    SecondStartOfImage,  // fatal to libjpeg
    UndecodedFrame,      // lossless or hierarchical: libjpeg refuses them
    UnsafeFrame,         // other than 8 bits, 1, 3 or 4 components, a zero size, an absurd sampling
    FrameTooLarge,       // past kMaxJpegPixels
    SecondFrame,
    BadScan,             // a scan before the frame, or a header libjpeg refuses
    CutBeforeScan,       // the file ends inside a segment before the first scan
    NoScan,              // the image ends before any scan
    EditsJoinBytes,      // the edited bytes do not walk as the file did
};

// A component's sampling factors, as its frame header gives them (1 to 4).
struct ComponentSampling {
    unsigned horizontal, vertical;
};

// What the scans' entropy decoding takes, by coding process: libjpeg's
// Huffman and arithmetic decoders cost differently for each block they
// visit, and the arithmetic one goes on decoding when its data runs out.
struct EntropyWork {
    // The 8x8 blocks the scans visit, summed over scans, by coding.
    std::uint64_t huffmanBlocks = 0;
    std::uint64_t arithmeticBlocks = 0;
    // The scans' entropy-coded bytes, by coding: each feeds decisions a
    // block's visit does not bound.
    std::uint64_t huffmanBytes = 0;
    std::uint64_t arithmeticBytes = 0;
    // A restart resets every component of its scan: their number, summed
    // over the restarts of every scan, by coding.
    std::uint64_t huffmanRestartedComponents = 0;
    std::uint64_t arithmeticRestartedComponents = 0;
};

// A segment with a length as the walk met it: its marker's last 0xFF at
// `offset`, `length` bytes with marker and length, and the edit made of it
// (an index into the check's edits, or kNoEdit).
constexpr std::size_t kNoEdit = ~std::size_t(0);
struct WalkedSegment {
    int marker;
    std::size_t offset, length;
    std::size_t edit;
};

struct JpegCheck {
    JpegRefusal refusal = JpegRefusal::NotJpeg;
    bool decodable() const { return refusal == JpegRefusal::None; }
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
    EntropyWork entropy;
    // Every segment with a length, frame, tables and scans among them, in
    // the order of the bytes decoded (which need no edit: their segments
    // name none).
    std::vector<WalkedSegment> segments;
    // The segments FreeImage must not see as they are, in file order (see
    // jpeg_segments.h), and the file they leave, the bytes to decode. Both
    // empty for most photos.
    std::vector<SegmentEdit> edits;
    std::vector<unsigned char> editedBytes;
};

// `previewDepth` counts the EXIF previews the bytes are nested in (a
// photo's own file is at 0); `previewFits` judges the previews of its EXIF
// block (jpeg_verdict.h's, which also costs them).
JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth, PreviewCheck previewFits);

// The first walk alone: the file's own segments and the edits they need.
JpegCheck walkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth, PreviewCheck previewFits);

// The second walk: the bytes with `file`'s edits applied, walked again.
// The check of those bytes (with `file`'s edits and the bytes themselves),
// or EditsJoinBytes unless they need no further edit and show exactly
// `file`'s segments, less those cut, with the replaced ones as replaced.
JpegCheck walkEdited(const unsigned char* bytes, std::size_t size, JpegCheck file, int previewDepth,
                     PreviewCheck previewFits);
