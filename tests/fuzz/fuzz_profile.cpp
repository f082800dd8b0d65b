// libFuzzer target: one embedded ICC profile, from bytes, through the code
// that decides whether an output may carry it and that turns pixels into
// sRGB through it (Little CMS parses all of it). Built by scripts/fuzz.
#include <cstdint>
#include <vector>

#include "image_common/colour_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every 8-bit value in both layouts, as a decoded photo's rows would
    // hold them; rows apart by more than their width, as FreeImage pads them.
    constexpr unsigned kWidth = 256, kPitch = 3 * kWidth + 4;
    std::vector<unsigned char> pixels(2 * kPitch), srgb(2 * kPitch);
    for (unsigned i = 0; i < 3 * kWidth; ++i) pixels[i] = pixels[kPitch + i] = static_cast<unsigned char>(i / 3 + i);
    for (PixelLayout layout : {PixelLayout::Bgr8, PixelLayout::Grey8}) {
        if (!profileFits(data, size, layout)) continue;
        convertToSrgb(data, size, layout, pixels.data(), kPitch, srgb.data(), kPitch, kWidth, 2);
    }
    // And in place, as the GIF road converts 24-bit rows.
    convertToSrgb(data, size, PixelLayout::Bgr8, pixels.data(), kPitch, pixels.data(), kPitch, kWidth, 2);
    return 0;
}
