// The JPEG walked as libjpeg walks it: frame, scans and every segment,
// each proved before FreeImage reads it, with the edits that cut or mend
// what cannot be proved; then the edited bytes walked again.
#include "jpeg/jpeg_check.h"

#include <cstring>
#include <optional>

#include "jpeg/fill_byte_scan.h"
#include "jpeg/jpeg_markers.h"

namespace {

JpegRefusal frameRefusal(const unsigned char* segment, std::size_t length) {
    if (length < 8) return JpegRefusal::UnsafeFrame;
    int precision = segment[2];
    std::uint32_t height = (segment[3] << 8) | segment[4];
    std::uint32_t width = (segment[5] << 8) | segment[6];
    int components = segment[7];
    if (precision != 8 || (components != 1 && components != 3 && components != 4)) return JpegRefusal::UnsafeFrame;
    if (length != 8u + 3u * components) return JpegRefusal::UnsafeFrame;
    if (width == 0 || height == 0) return JpegRefusal::UnsafeFrame;
    for (int c = 0; c < components; ++c) {
        int sampling = segment[8 + 3 * c + 1];
        int horizontal = sampling >> 4, vertical = sampling & 15;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4) return JpegRefusal::UnsafeFrame;
    }
    if (std::uint64_t(width) * height > kMaxJpegPixels) return JpegRefusal::FrameTooLarge;
    return JpegRefusal::None;
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// A component of the frame: its id, as scans name it, and its 8x8 blocks
// as libjpeg lays them out for a frame held whole (its share of the
// picture, rounded up to whole MCUs).
struct FrameComponent {
    int id;
    std::uint64_t blocks;
};

// The frame as its scans are costed against it.
struct Frame {
    std::vector<FrameComponent> components;
    // The MCUs of a scan of several components.
    std::uint64_t interleavedMcus = 0;
    bool arithmetic = false;
};

Frame readFrame(int marker, const unsigned char* segment, const JpegCheck& check) {
    unsigned maxH = 1, maxV = 1;
    for (const ComponentSampling& s : check.components) {
        if (s.horizontal > maxH) maxH = s.horizontal;
        if (s.vertical > maxV) maxV = s.vertical;
    }
    Frame frame;
    frame.arithmetic = isArithmeticFrame(marker);
    frame.interleavedMcus = ceilDiv(check.frameWidth, 8 * maxH) * ceilDiv(check.frameHeight, 8 * maxV);
    for (std::size_t c = 0; c < check.components.size(); ++c) {
        const ComponentSampling& s = check.components[c];
        std::uint64_t across = ceilDiv(ceilDiv(std::uint64_t(check.frameWidth) * s.horizontal, maxH), 8);
        std::uint64_t down = ceilDiv(ceilDiv(std::uint64_t(check.frameHeight) * s.vertical, maxV), 8);
        frame.components.push_back(
            {segment[8 + 3 * c], ceilDiv(across, s.horizontal) * s.horizontal * ceilDiv(down, s.vertical) * s.vertical});
    }
    return frame;
}

// A scan's header: its component count and ids, and what decoding it
// takes with restarts every `restartInterval` MCUs (0: none); false where
// libjpeg refuses it (a length that does not match the count).
bool readScan(const unsigned char* segment, std::size_t length, const Frame& frame, unsigned restartInterval,
              JpegCheck& check) {
    if (length < 3) return false;
    std::size_t count = segment[2];
    if (count < 1 || count > 4 || length != 6 + 2 * count) return false;
    if (count < frame.components.size()) check.multiScan = true;
    std::uint64_t blocks = 0, lastBlocks = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (const FrameComponent& component : frame.components)
            if (component.id == segment[3 + 2 * i]) {
                blocks += component.blocks;
                lastBlocks = component.blocks;
                break;
            }
    (frame.arithmetic ? check.entropy.arithmeticBlocks : check.entropy.huffmanBlocks) += blocks;
    if (restartInterval > 0) {
        // A scan of one component has a block an MCU (a few more counted
        // here, up to whole MCUs of the frame).
        std::uint64_t mcus = count > 1 ? frame.interleavedMcus : lastBlocks;
        (frame.arithmetic ? check.entropy.arithmeticRestartedComponents : check.entropy.huffmanRestartedComponents) +=
            ceilDiv(mcus, restartInterval) * count;
    }
    return true;
}

JpegCheck refused(JpegRefusal why) {
    JpegCheck check;
    check.refusal = why;
    return check;
}

}  // namespace

JpegCheck walkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth, PreviewCheck previewFits) {
    JpegCheck check;
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != kSoi) return refused(JpegRefusal::NotJpeg);
    SegmentReaders readers(previewDepth, previewFits);
    Frame frame;
    bool sawFrame = false, sawScan = false;
    unsigned restartInterval = 0;
    // Where a scan's entropy-coded data begins, while one goes on.
    bool inScanData = false;
    std::size_t scanData = 0;
    std::size_t pos = 2;
    auto edit = [&](SegmentEdit&& e, std::size_t runStart) {
        // The fill bytes before the marker go with it: left behind, they
        // would make a marker of the first byte after the edit.
        e.length += e.offset - runStart;
        e.offset = runStart;
        check.edits.push_back(std::move(e));
    };
    for (;;) {
        // libjpeg's next_marker, between segments and through a scan's
        // entropy-coded data alike: bytes other than 0xFF skipped, fill
        // bytes 0xFF swallowed, a stuffed 0xFF00 taken as data.
        if (pos < size) pos = static_cast<std::size_t>(nextFillByte(bytes + pos, bytes + size) - bytes);
        else pos = size;
        std::size_t runStart = pos;
        while (pos < size && bytes[pos] == 0xFF) ++pos;
        int marker = pos < size ? int(bytes[pos]) : int(kEoi);
        bool endsData = pos >= size || (marker != 0x00 && !isRestart(marker));
        if (inScanData && endsData) {
            (frame.arithmetic ? check.entropy.arithmeticBytes : check.entropy.huffmanBytes) += runStart - scanData;
            inScanData = false;
        }
        // The file ends: libjpeg is given an end of image there.
        if (pos >= size) break;
        ++pos;
        if (marker == 0x00 || (!hasLength(marker) && marker != kSoi && marker != kEoi)) continue;
        if (marker == kSoi) return refused(JpegRefusal::SecondStartOfImage);
        if (marker == kEoi) break;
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
            if (!sawScan) return refused(JpegRefusal::CutBeforeScan);
            if (isReadSegment(marker)) edit(SegmentEdit{at, size - at, {}}, runStart);
            break;
        }
        check.segments.push_back({marker, at, length + 2, kNoEdit});
        const unsigned char* segment = bytes + pos;
        if (isStartOfFrame(marker)) {
            if (sawFrame) return refused(JpegRefusal::SecondFrame);
            if (!isDecodedFrame(marker)) return refused(JpegRefusal::UndecodedFrame);
            if (JpegRefusal why = frameRefusal(segment, length); why != JpegRefusal::None) return refused(why);
            check.frameHeight = (segment[3] << 8) | segment[4];
            check.frameWidth = (segment[5] << 8) | segment[6];
            for (int c = 0; c < segment[7]; ++c)
                check.components.push_back({unsigned(segment[9 + 3 * c] >> 4), unsigned(segment[9 + 3 * c] & 15)});
            frame = readFrame(marker, segment, check);
            for (const FrameComponent& component : frame.components) check.frameBlocks += component.blocks;
            check.multiScan = isProgressiveFrame(marker);
            sawFrame = true;
        } else if (marker == kDri) {
            // libjpeg refuses any other length.
            if (length == 4) restartInterval = (segment[2] << 8) | segment[3];
        } else if (marker == kSos) {
            if (!sawFrame || !readScan(segment, length, frame, restartInterval, check))
                return refused(JpegRefusal::BadScan);
            if (sawScan) check.multiScan = true;
            sawScan = true;
            inScanData = true;
            scanData = pos + length;
        } else if (isReadSegment(marker)) {
            std::optional<SegmentEdit> e = readers.editFor(marker, bytes, at, length + 2);
            if (e) {
                check.segments.back().edit = check.edits.size();
                edit(std::move(*e), runStart);
            }
        }
        pos += length;
    }
    if (!sawScan) return refused(JpegRefusal::NoScan);  // the image ends before any scan
    check.refusal = JpegRefusal::None;
    return check;
}

namespace {

// True when the edited bytes' segments are those of the file, less the
// cut ones, with the replaced ones as their replacements: the same frame,
// tables and scans, and no segment the first walk did not examine.
bool sameSegments(const unsigned char* bytes, const JpegCheck& file, const std::vector<unsigned char>& edited,
                  const JpegCheck& again) {
    std::size_t next = 0;
    for (const WalkedSegment& s : file.segments) {
        const unsigned char* expected = bytes + s.offset;
        std::size_t length = s.length;
        if (s.edit != kNoEdit) {
            const std::vector<unsigned char>& replacement = file.edits[s.edit].replacement;
            if (replacement.empty()) continue;
            expected = replacement.data();
            length = replacement.size();
        }
        if (next >= again.segments.size()) return false;
        const WalkedSegment& found = again.segments[next++];
        if (found.marker != s.marker || found.length != length ||
            std::memcmp(edited.data() + found.offset, expected, length) != 0)
            return false;
    }
    return next == again.segments.size();
}

}  // namespace

JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth, PreviewCheck previewFits) {
    JpegCheck file = walkJpeg(bytes, size, previewDepth, previewFits);
    if (!file.decodable() || file.edits.empty()) return file;
    return walkEdited(bytes, size, std::move(file), previewDepth, previewFits);
}

JpegCheck walkEdited(const unsigned char* bytes, std::size_t size, JpegCheck file, int previewDepth,
                     PreviewCheck previewFits) {
    std::vector<unsigned char> edited = withEdits(bytes, size, file.edits);
    JpegCheck again = walkJpeg(edited.data(), edited.size(), previewDepth, previewFits);
    if (!again.decodable() || !again.edits.empty() || !sameSegments(bytes, file, edited, again))
        return refused(JpegRefusal::EditsJoinBytes);
    // The costs are the edited bytes' own: they are what is decoded.
    again.edits = std::move(file.edits);
    again.editedBytes = std::move(edited);
    return again;
}
