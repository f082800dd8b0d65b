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
