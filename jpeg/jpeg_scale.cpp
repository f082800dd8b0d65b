// The strongest of libjpeg's reductions that keeps twice the copy's pixels,
// and the load flags that ask for it (accurate IDCT for a whole decode). The
// rescale to the exact size is FreeImage's.
#include "jpeg/jpeg_scale.h"

#include <algorithm>

unsigned decodeReduction(std::uint32_t frameWidth, std::uint32_t frameHeight, int targetWidth, int targetHeight) {
    for (unsigned reduction : {8u, 4u, 2u}) {
        if (reducedSide(frameWidth, reduction) >= 2 * std::uint64_t(targetWidth) &&
            reducedSide(frameHeight, reduction) >= 2 * std::uint64_t(targetHeight))
            return reduction;
    }
    return 1;
}

std::uint32_t reducedSide(std::uint32_t side, unsigned reduction) {
    return static_cast<std::uint32_t>((std::uint64_t(side) + reduction - 1) / reduction);
}

int jpegLoadFlags(std::uint32_t frameWidth, std::uint32_t frameHeight, unsigned reduction) {
    if (reduction <= 1) return kAccurateWholeDecode;
    // longer / (longer / r, rounded down) is at least r and below 2r, so
    // FreeImage takes r; a frame's side is at most 65535, so the size fits
    // the flags' upper 15 bits.
    std::uint32_t size = std::max(frameWidth, frameHeight) / reduction;
    return static_cast<int>(size << 16);
}
