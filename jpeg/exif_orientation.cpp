// IFD0's Orientation entries read in the block's own byte order, the last
// one kept, as FreeImage keeps it.
#include "jpeg/exif_orientation.h"

#include <cstdint>

#include "jpeg/exif_soundness.h"
#include "jpeg/tiff_bytes.h"

namespace {

constexpr std::uint32_t kOrientation = 0x0112;

}  // namespace

int exifOrientationIn(const unsigned char* data, std::size_t size) {
    if (!isSoundExif(data, size)) return 1;
    bool bigEndian = false;
    tiffByteOrder(data, size, bigEndian);
    TiffReader tiff(data, size, bigEndian);
    std::size_t ifd0 = tiff.u32(4);
    long long orientation = 1;
    for (std::size_t i = 0, count = tiff.u16(ifd0); i < count; ++i) {
        std::size_t entry = ifd0 + 2 + 12 * i;
        if (tiff.u16(entry) != kOrientation || tiff.u32(entry + 4) < 1) continue;
        std::uint32_t type = tiff.u16(entry + 2);
        // A value of more than 4 bytes lies at its offset, inside the block
        // (the block is sound).
        std::size_t value = tiffTypeSize(type) * tiff.u32(entry + 4) > 4 ? tiff.u32(entry + 8) : entry + 8;
        if (type == tiff_type::kShort) orientation = tiff.u16(value);
        else if (type == tiff_type::kLong) orientation = tiff.u32(value);
        else if (type == tiff_type::kSignedLong) orientation = static_cast<std::int32_t>(tiff.u32(value));
        else orientation = 1;
    }
    return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
}
