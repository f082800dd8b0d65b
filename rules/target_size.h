// The output's size from the target boxes and the source's size, as the
// aspect rule computes it, and the largest an output may be. Which pixels
// fill it is the roads' business.
#pragma once
#include <optional>

struct TargetSize {
    int width;
    int height;
};

// The size an image of sourceWidth x sourceHeight is rescaled to. With the
// aspect ratio kept only `width` counts: p = 100 * (W / Ws) narrowed to a
// float, H = p * (Hs / 100) rounded ties-to-even, all in x87 extended
// precision whatever mode the caller left. A height below 1 becomes 1; one
// above kMaxTargetDimension gives no size (the image is not converted).
std::optional<TargetSize> targetSize(bool keepAspectRatio, int width, int height,
                                     unsigned sourceWidth, unsigned sourceHeight);

// JPEG and GIF hold at most 65535 pixels a side, and past the pixel budget
// the rescaled image alone would take gigabytes of memory: such sizes are
// refused before anything is allocated.
constexpr int kMaxEncodableSide = 65535;
constexpr long long kMaxTargetPixels = 1LL << 28;
bool isEncodableSize(const TargetSize& size);
