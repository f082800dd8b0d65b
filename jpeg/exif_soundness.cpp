// The description's IFDs walked with every offset and length tested in 64
// bits, each IFD once.
#include "jpeg/exif_soundness.h"

#include <cstdint>
#include <set>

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

}  // namespace

bool isSoundExif(const unsigned char* data, std::size_t size) {
    bool bigEndian;
    if (!tiffByteOrder(data, size, bigEndian)) return false;
    TiffReader tiff(data, size, bigEndian);
    std::set<std::uint32_t> seen;
    return soundIfd(tiff, tiff.u32(4), true, seen) && !seen.empty();
}
