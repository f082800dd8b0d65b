// libFuzzer target: one EXIF block, from bytes, through the rebuild a
// resized photo's block takes. Whatever comes out must pass the soundness
// check the JPEG road applies to sources, and rebuilding it again must give
// the same bytes. Built by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "jpeg/exif_rebuild.h"
#include "jpeg/exif_soundness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The copy's size from the first four bytes, so that SHORT and LONG
    // sizes are both reached; the block is the rest.
    if (size < 4) return 0;
    std::uint32_t width = (std::uint32_t(data[0]) << 8 | data[1]) * (data[0] & 0x80 ? 7 : 1) + 1;
    std::uint32_t height = (std::uint32_t(data[2]) << 8 | data[3]) + 1;
    std::vector<unsigned char> rebuilt = exifForResizedCopy(data + 4, size - 4, width, height);
    if (rebuilt.empty()) return 0;
    if (rebuilt.size() > size - 4 || !isSoundExif(rebuilt.data(), rebuilt.size())) std::abort();
    if (exifForResizedCopy(rebuilt.data(), rebuilt.size(), width, height) != rebuilt) std::abort();
    return 0;
}
