// Mirrors PluginJPEG.cpp's read_markers, jpeg_read_jfxx, Exif.cpp's
// jpeg_read_exif_profile and jpeg_read_exif_profile_raw, and IPTC.cpp's
// read_iptc_profile: where each compares or reads without testing the
// segment's length first.
#include "jpeg/jpeg_segments.h"

#include <cstring>
#include <vector>

#include "jpeg/exif_soundness.h"
#include "jpeg/jpeg_markers.h"

namespace {

// Bytes of marker and length before a segment's data.
constexpr std::size_t kHeader = 4;
// The signatures compared before any length is tested.
constexpr std::size_t kApp0Signature = 5;  // "JFIF\0", "JFXX\0"
constexpr std::size_t kApp1Signature = 6;  // "Exif\0\0"
// IPTC's record version (record 2, dataset 0), read as a 16-bit number.
constexpr int kIptcRecordVersion = 0x0200;

SegmentEdit cut(std::size_t at, std::size_t length) { return SegmentEdit{at, length, {}}; }

// read_iptc_profile's walk: from the first 1C 02 pair, records of 1C, the
// record and dataset numbers and a 16-bit count, each tested against the
// length, except the record version's second byte. True when that byte
// lies past the segment.
bool iptcReadsPastEnd(const unsigned char* data, std::size_t length) {
    if (length == 0) return false;
    std::size_t offset = 0;
    while (offset < length - 1 && !(data[offset] == 0x1C && data[offset + 1] == 0x02)) ++offset;
    while (offset < length && data[offset] == 0x1C && offset + 5 < length) {
        int tag = (data[offset + 1] << 8) | data[offset + 2];
        std::size_t count = (data[offset + 3] << 8) | data[offset + 4];
        offset += 5;
        if (offset + count > length) break;
        if (count == 0) continue;
        if (tag == kIptcRecordVersion && offset + 2 > length) return true;
        offset += count;
    }
    return false;
}

}  // namespace

std::optional<SegmentEdit> SegmentReaders::editFor(int marker, const unsigned char* bytes, std::size_t at,
                                                   std::size_t length) {
    const unsigned char* data = bytes + at + kHeader;
    std::size_t dataLength = length - kHeader;
    if (marker == kApp0) {
        if (dataLength < kApp0Signature || std::memcmp(data, "JFXX", kApp0Signature) == 0) return cut(at, length);
        return std::nullopt;
    }
    if (marker == kApp1) {
        if (dataLength < kApp1Signature) return cut(at, length);
        if (std::memcmp(data, "Exif\0", kApp1Signature) != 0) return std::nullopt;
        if (sawExif_) return cut(at, length);
        sawExif_ = true;
        return exifEdit(bytes, at, length);
    }
    if (marker == kApp13 && iptcReadsPastEnd(data, dataLength)) {
        // libjpeg keeps at most 65533 bytes of a segment; one of that
        // length has no room for the byte and is cut.
        if (length - 2 >= 0xFFFF) return cut(at, length);
        std::vector<unsigned char> padded(bytes + at, bytes + at + length);
        padded.push_back(0);
        padded[2] = static_cast<unsigned char>((length - 1) >> 8);
        padded[3] = static_cast<unsigned char>(length - 1);
        return SegmentEdit{at, length, std::move(padded)};
    }
    return std::nullopt;
}

// The first EXIF block: cut when its description is not sound, else kept
// with the parts FreeImage would read outside it unlinked (its preview, its
// MakerNotes), the same length.
std::optional<SegmentEdit> SegmentReaders::exifEdit(const unsigned char* bytes, std::size_t at, std::size_t length) {
    constexpr std::size_t kBeforeTiff = kHeader + kApp1Signature;
    const unsigned char* tiff = bytes + at + kBeforeTiff;
    std::size_t size = length - kBeforeTiff;
    if (!isSoundExif(tiff, size)) return cut(at, length);
    UnprovedParts parts = unprovedParts(tiff, size, previewDepth_, previewFits_);
    if (parts.none()) return std::nullopt;
    std::vector<unsigned char> repaired(tiff, tiff + size);
    unlinkParts(repaired, parts);
    // Taking entries out must leave a block that is itself proved; a
    // tangled one where it does not is cut.
    if (!isSoundExif(repaired.data(), repaired.size()) ||
        !unprovedParts(repaired.data(), repaired.size(), previewDepth_, previewFits_).none())
        return cut(at, length);
    repaired.insert(repaired.begin(), bytes + at, bytes + at + kBeforeTiff);
    return SegmentEdit{at, length, std::move(repaired)};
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
