// Reading and writing the numbers of a TIFF structure (an EXIF block) in its
// own byte order, and the sizes of its field types.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    std::uint32_t u16(std::size_t offset) const {
        const unsigned char* p = data_ + offset;
        return bigEndian_ ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
    }
    std::uint32_t u32(std::size_t offset) const {
        const unsigned char* p = data_ + offset;
        return bigEndian_ ? (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                          : (std::uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
    const unsigned char* at(std::size_t offset) const { return data_ + offset; }
    bool bigEndian() const { return bigEndian_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
};

// Writes numbers into bytes in one byte order.
class TiffWriter {
public:
    TiffWriter(std::vector<unsigned char>& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    void u16(std::size_t offset, std::uint32_t value) {
        unsigned char* p = bytes_.data() + offset;
        p[bigEndian_ ? 0 : 1] = static_cast<unsigned char>(value >> 8);
        p[bigEndian_ ? 1 : 0] = static_cast<unsigned char>(value);
    }
    void u32(std::size_t offset, std::uint32_t value) {
        unsigned char* p = bytes_.data() + offset;
        for (int i = 0; i < 4; ++i) p[bigEndian_ ? i : 3 - i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }

private:
    std::vector<unsigned char>& bytes_;
    bool bigEndian_;
};

// Bytes per value of the TIFF field types; 0 for a type no reader knows.
inline std::uint64_t tiffTypeSize(std::uint32_t type) {
    static const std::uint64_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < sizeof(sizes) / sizeof(sizes[0]) ? sizes[type] : 0;
}

// The byte order of a TIFF header; false when it is neither "II" nor "MM"
// followed by 42.
inline bool tiffByteOrder(const unsigned char* data, std::size_t size, bool& bigEndian) {
    if (size < 8) return false;
    if (data[0] == 'I' && data[1] == 'I') bigEndian = false;
    else if (data[0] == 'M' && data[1] == 'M') bigEndian = true;
    else return false;
    return TiffReader(data, size, bigEndian).u16(2) == 42;
}

namespace tiff_tag {
constexpr std::uint32_t kImageWidth = 0x0100;
constexpr std::uint32_t kImageLength = 0x0101;
constexpr std::uint32_t kMake = 0x010F;
constexpr std::uint32_t kModel = 0x0110;
constexpr std::uint32_t kThumbnailOffset = 0x0201;  // JPEGInterchangeFormat, in IFD1
constexpr std::uint32_t kThumbnailLength = 0x0202;  // JPEGInterchangeFormatLength
constexpr std::uint32_t kExifIfd = 0x8769;
constexpr std::uint32_t kGpsIfd = 0x8825;
constexpr std::uint32_t kInteroperabilityIfd = 0xA005;
constexpr std::uint32_t kMakerNote = 0x927C;
constexpr std::uint32_t kPixelXDimension = 0xA002;
constexpr std::uint32_t kPixelYDimension = 0xA003;
// Microsoft's padding and the offset schema exist only to keep a MakerNote
// where its maker's offsets expect it.
constexpr std::uint32_t kPadding = 0xEA1C;
constexpr std::uint32_t kOffsetSchema = 0xEA1D;
}  // namespace tiff_tag

// The tags whose value is the offset of an EXIF sub-IFD.
inline bool isSubIfdLink(std::uint32_t tag) {
    return tag == tiff_tag::kExifIfd || tag == tiff_tag::kGpsIfd || tag == tiff_tag::kInteroperabilityIfd;
}

namespace tiff_type {
constexpr std::uint32_t kAscii = 2;
constexpr std::uint32_t kShort = 3;
constexpr std::uint32_t kLong = 4;
constexpr std::uint32_t kSignedLong = 9;
}  // namespace tiff_type
