// The JPEG walked as libjpeg walks it: frame, scans and every segment,
// each proved before FreeImage reads it, with the edits that cut or mend
// what cannot be proved. What the decode will cost is jpeg_cost's.
#include "jpeg/jpeg_check.h"

#include <cstring>
#include <optional>
#include <set>

#include "jpeg/jpeg_segments.h"
#include "jpeg/tiff_bytes.h"

namespace {

constexpr int kMaxIfds = 64;

// An IFD at `offset`, its values, and the sub-IFDs its links lead to; the
// 4-byte next link after the entries only where `withNext` asks for it.
bool soundIfd(const TiffReader& tiff, std::uint32_t offset, bool withNext, std::set<std::uint32_t>& seen) {
    if (offset == 0) return true;  // a link to nothing
    if (seen.count(offset) || seen.size() >= kMaxIfds) return false;
    seen.insert(offset);
    if (!tiff.fits(offset, 2)) return false;
    std::uint64_t count = tiff.u16(offset);
    std::uint64_t entries = offset + 2;
    if (!tiff.fits(entries, count * 12 + (withNext ? 4 : 0))) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::size_t entry = static_cast<std::size_t>(entries + i * 12);
        std::uint32_t tag = tiff.u16(entry);
        std::uint64_t unit = tiffTypeSize(tiff.u16(entry + 2));
        std::uint64_t values = tiff.u32(entry + 4);
        if (unit == 0) return false;
        std::uint64_t length = unit * values;  // both below 2^32: no overflow in 64 bits
        if (length > 4 && !tiff.fits(tiff.u32(entry + 8), length)) return false;
        if (isSubIfdLink(tag)) {
            if (length != 4) return false;
            if (!soundIfd(tiff, tiff.u32(entry + 8), false, seen)) return false;
        }
    }
    return true;
}

// The markers libjpeg reads a length after. Any other (RSTn, TEM and the
// reserved ones) stands alone: libjpeg skips it, and FreeImage has it skip an
// unknown one too, then looks for the next marker byte by byte.
bool hasLength(int marker) {
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDA && marker <= 0xDD) ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Frames libjpeg 2.1 decodes: baseline, extended and progressive, Huffman
// or arithmetic. The others (lossless, hierarchical) it refuses.
bool isDecodedFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}
bool isStartOfFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC;
}

bool acceptableFrame(const unsigned char* segment, std::size_t length) {
    if (length < 8) return false;
    int precision = segment[2];
    std::uint32_t height = (segment[3] << 8) | segment[4];
    std::uint32_t width = (segment[5] << 8) | segment[6];
    int components = segment[7];
    if (precision != 8 || (components != 1 && components != 3 && components != 4)) return false;
    if (length != 8u + 3u * components) return false;
    if (width == 0 || height == 0 || std::uint64_t(width) * height > kMaxJpegPixels) return false;
    for (int c = 0; c < components; ++c) {
        int sampling = segment[8 + 3 * c + 1];
        int horizontal = sampling >> 4, vertical = sampling & 15;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4) return false;
    }
    return true;
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// A component of the frame: its id, as scans name it, and its 8x8 blocks
// as libjpeg lays them out for a frame held whole (its share of the
// picture, rounded up to whole MCUs).
struct FrameComponent {
    int id;
    std::uint64_t blocks;
};

std::vector<FrameComponent> frameComponents(const unsigned char* segment, const JpegCheck& check) {
    unsigned maxH = 1, maxV = 1;
    for (const ComponentSampling& s : check.components) {
        if (s.horizontal > maxH) maxH = s.horizontal;
        if (s.vertical > maxV) maxV = s.vertical;
    }
    std::vector<FrameComponent> components;
    for (std::size_t c = 0; c < check.components.size(); ++c) {
        const ComponentSampling& s = check.components[c];
        std::uint64_t across = ceilDiv(ceilDiv(std::uint64_t(check.frameWidth) * s.horizontal, maxH), 8);
        std::uint64_t down = ceilDiv(ceilDiv(std::uint64_t(check.frameHeight) * s.vertical, maxV), 8);
        components.push_back({segment[8 + 3 * c],
                              ceilDiv(across, s.horizontal) * s.horizontal * ceilDiv(down, s.vertical) * s.vertical});
    }
    return components;
}

// A scan's header: its component count and ids; false where libjpeg
// refuses it (a length that does not match the count).
bool readScan(const unsigned char* segment, std::size_t length, const std::vector<FrameComponent>& frame,
              JpegCheck& check) {
    if (length < 3) return false;
    std::size_t count = segment[2];
    if (count < 1 || count > 4 || length != 6 + 2 * count) return false;
    if (count < frame.size()) check.multiScan = true;
    for (std::size_t i = 0; i < count; ++i)
        for (const FrameComponent& component : frame)
            if (component.id == segment[3 + 2 * i]) {
                check.scannedBlocks += component.blocks;
                break;
            }
    return true;
}

}  // namespace

bool isSoundExif(const unsigned char* data, std::size_t size) {
    bool bigEndian;
    if (!tiffByteOrder(data, size, bigEndian)) return false;
    TiffReader tiff(data, size, bigEndian);
    std::set<std::uint32_t> seen;
    return soundIfd(tiff, tiff.u32(4), true, seen) && !seen.empty();
}

JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth) {
    JpegCheck check;
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return check;
    SegmentReaders readers(previewDepth);
    std::vector<FrameComponent> frame;
    bool sawFrame = false, sawScan = false;
    std::size_t pos = 2;
    for (;;) {
        // libjpeg's next_marker, between segments and through a scan's
        // entropy-coded data alike: bytes other than 0xFF skipped, fill
        // bytes 0xFF swallowed, a stuffed 0xFF00 taken as data.
        const void* next = pos < size ? std::memchr(bytes + pos, 0xFF, size - pos) : nullptr;
        pos = next ? static_cast<std::size_t>(static_cast<const unsigned char*>(next) - bytes) : size;
        while (pos < size && bytes[pos] == 0xFF) ++pos;
        // The file ends: libjpeg is given an end of image there.
        if (pos >= size) break;
        int marker = bytes[pos++];
        if (marker == 0x00 || (!hasLength(marker) && marker != 0xD8 && marker != 0xD9)) continue;
        if (marker == 0xD8) return JpegCheck{};  // a second start of image is fatal to libjpeg
        if (marker == 0xD9) break;
        std::size_t at = pos - 2;
        bool whole = pos + 2 <= size;
        std::size_t length = whole ? (bytes[pos] << 8) | bytes[pos + 1] : 0;
        // libjpeg skips nothing for a length below 2 and resynchronises at
        // the next marker; so does this walk.
        if (whole && length < 2 && !isStartOfFrame(marker)) length = 2;
        if (!whole || length > size - pos) {
            // A segment cut off by the file's end. Before the scan the frame
            // is incomplete; after it libjpeg fills the segment with the
            // end-of-image bytes it is given, which FreeImage's readers must
            // not read: the segment goes, and the image ends before it.
            if (!sawScan) return JpegCheck{};
            if (isReadSegment(marker)) check.edits.push_back(SegmentEdit{at, size - at, {}});
            break;
        }
        const unsigned char* segment = bytes + pos;
        if (isStartOfFrame(marker)) {
            if (sawFrame || !isDecodedFrame(marker) || !acceptableFrame(segment, length)) return JpegCheck{};
            check.frameHeight = (segment[3] << 8) | segment[4];
            check.frameWidth = (segment[5] << 8) | segment[6];
            for (int c = 0; c < segment[7]; ++c)
                check.components.push_back({unsigned(segment[9 + 3 * c] >> 4), unsigned(segment[9 + 3 * c] & 15)});
            frame = frameComponents(segment, check);
            for (const FrameComponent& component : frame) check.frameBlocks += component.blocks;
            check.multiScan = marker == 0xC2 || marker == 0xCA;
            sawFrame = true;
        } else if (marker == 0xDA) {
            if (!sawFrame || !readScan(segment, length, frame, check)) return JpegCheck{};
            if (sawScan) check.multiScan = true;
            sawScan = true;
        } else if (isReadSegment(marker)) {
            std::optional<SegmentEdit> edit = readers.editFor(marker, bytes, at, length + 2);
            if (edit) check.edits.push_back(std::move(*edit));
        }
        pos += length;
    }
    if (!sawScan) return JpegCheck{};  // the image ends before any scan
    check.decodable = true;
    return check;
}

std::vector<unsigned char> withEdits(const unsigned char* bytes, std::size_t size,
                                     const std::vector<SegmentEdit>& edits) {
    std::vector<unsigned char> result;
    result.reserve(size);
    std::size_t pos = 0;
    for (const SegmentEdit& edit : edits) {
        result.insert(result.end(), bytes + pos, bytes + edit.offset);
        result.insert(result.end(), edit.replacement.begin(), edit.replacement.end());
        pos = edit.offset + edit.length;
    }
    result.insert(result.end(), bytes + pos, bytes + size);
    return result;
}
