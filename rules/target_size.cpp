// The output's size from the boxes and the source's, rounded as the
// aspect rule says, and the sizes an encoder can hold.
#include "rules/target_size.h"

#include <cmath>

#include "rules/conversion_options.h"
#include "rules/x87_mode.h"

namespace {

// Kept out of line so the compiler cannot fold or contract the steps: each
// quotient and product must be rounded to the 64-bit significand on its own.
__attribute__((noinline)) long double aspectHeight(int width, unsigned sourceWidth, unsigned sourceHeight) {
    ExtendedPrecisionScope extended;
    volatile float ws = static_cast<float>(sourceWidth);
    volatile float hs = static_cast<float>(sourceHeight);
    volatile long double quotient = static_cast<long double>(width) / static_cast<long double>(ws);
    volatile float percent = static_cast<float>(100.0L * quotient);
    volatile long double hundredth = static_cast<long double>(hs) / 100.0L;
    volatile long double height = static_cast<long double>(percent) * hundredth;
    return std::nearbyint(static_cast<long double>(height));
}

}  // namespace

std::optional<TargetSize> targetSize(bool keepAspectRatio, int width, int height,
                                     unsigned sourceWidth, unsigned sourceHeight) {
    if (!keepAspectRatio) return TargetSize{width, height};
    long double computed = aspectHeight(width, sourceWidth, sourceHeight);
    if (!(computed <= kMaxTargetDimension)) return std::nullopt;
    if (computed < 1) computed = 1;
    return TargetSize{width, static_cast<int>(computed)};
}

bool isEncodableSize(const TargetSize& size) {
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxEncodableSide &&
           size.height <= kMaxEncodableSide && static_cast<long long>(size.width) * size.height <= kMaxTargetPixels;
}
