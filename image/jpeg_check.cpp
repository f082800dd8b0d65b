// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#include "image/jpeg_check.h"

#include <cstring>
#include <optional>
#include <set>

#include "image/exif_reader_reach.h"
#include "image/tiff_bytes.h"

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

bool isStartOfFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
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

}  // namespace

bool isSoundExif(const unsigned char* data, std::size_t size) {
    bool bigEndian;
    if (!tiffByteOrder(data, size, bigEndian)) return false;
    TiffReader tiff(data, size, bigEndian);
    std::set<std::uint32_t> seen;
    return soundIfd(tiff, tiff.u32(4), true, seen) && !seen.empty();
}

namespace {

// The edit an EXIF block's segment takes, if any: at `at`, `length` bytes
// with the marker, the TIFF data after 10 bytes of marker, length and
// signature.
std::optional<SegmentEdit> exifEdit(const unsigned char* bytes, std::size_t at, std::size_t length, int depth) {
    const unsigned char* tiff = bytes + at + 10;
    std::size_t size = length - 10;
    if (!isSoundExif(tiff, size)) return SegmentEdit{at, length, {}};
    UnprovedParts parts = unprovedParts(tiff, size, depth);
    if (parts.none()) return std::nullopt;
    std::vector<unsigned char> repaired(tiff, tiff + size);
    unlinkParts(repaired, parts);
    // Taking entries out must leave a block that is itself proved; a
    // tangled one where it does not is cut.
    if (!isSoundExif(repaired.data(), repaired.size()) ||
        !unprovedParts(repaired.data(), repaired.size(), depth).none())
        return SegmentEdit{at, length, {}};
    repaired.insert(repaired.begin(), bytes + at, bytes + at + 10);
    return SegmentEdit{at, length, std::move(repaired)};
}

}  // namespace

JpegCheck checkJpeg(const unsigned char* bytes, std::size_t size, int previewDepth) {
    JpegCheck check;
    bool sawExif = false;
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return check;
    bool sawFrame = false;
    std::size_t pos = 2;
    for (;;) {
        // Markers may be preceded by fill bytes 0xFF; anything else between
        // segments is left for the decoder to judge.
        while (pos < size && bytes[pos] != 0xFF) ++pos;
        while (pos < size && bytes[pos] == 0xFF) ++pos;
        if (pos >= size) return JpegCheck{};
        int marker = bytes[pos++];
        // 0xFF00 is no marker (a stuffed byte in stray data), and these
        // markers carry no length.
        if (marker == 0x00 || marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) return JpegCheck{};  // the image ends before any scan
        if (pos + 2 > size) return JpegCheck{};
        std::size_t length = (bytes[pos] << 8) | bytes[pos + 1];
        // libjpeg skips nothing for a length below 2 and resynchronises at
        // the next marker; so does this scan.
        if (length < 2 && !isStartOfFrame(marker)) length = 2;
        if (length > size - pos) return JpegCheck{};
        const unsigned char* segment = bytes + pos;
        if (marker == 0xDA) {
            check.decodable = sawFrame;
            return check.decodable ? check : JpegCheck{};
        }
        if (isStartOfFrame(marker)) {
            if (!acceptableFrame(segment, length)) return JpegCheck{};
            if (!sawFrame) {
                check.frameHeight = (segment[3] << 8) | segment[4];
                check.frameWidth = (segment[5] << 8) | segment[6];
            }
            sawFrame = true;
        }
        if (marker == 0xE1 && length >= 8 && std::memcmp(segment + 2, "Exif\0\0", 6) == 0) {
            std::optional<SegmentEdit> edit =
                sawExif ? SegmentEdit{pos - 2, length + 2, {}} : exifEdit(bytes, pos - 2, length + 2, previewDepth);
            if (edit) check.exifEdits.push_back(std::move(*edit));
            sawExif = true;
        }
        pos += length;
    }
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
