// FreeImage 3.18's weights for its bilinear filter along one axis (its
// Resize.cpp, CWeightsTable with a filter of width 1), for the output
// positions [from, to): each position's first source position, its taps
// and their weights, trailing taps of weight 0 dropped as FreeImage drops
// them, and its rounding of a sum. Both rescales of our own
// (image_common/picture_rescale, the GIF road's gif/bilinear_resize) take
// them from here.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class BilinearWeights {
public:
    BilinearWeights(unsigned outputSize, unsigned sourceSize, unsigned from, unsigned to) : from_(from) {
        const double scale = double(outputSize) / double(sourceSize);
        const double width = scale < 1.0 ? 1.0 / scale : 1.0;
        const double filterScale = scale < 1.0 ? scale : 1.0;
        const double offset = 0.5 / scale;
        window_ = 2 * static_cast<unsigned>(std::ceil(width)) + 1;
        left_.resize(to - from);
        count_.resize(to - from);
        weights_.assign(std::size_t(to - from) * window_, 0.0);
        for (unsigned u = from; u < to; ++u) {
            const double centre = double(u) / scale + offset;
            const int left = std::max(0, static_cast<int>(centre - width + 0.5));
            const int right = std::min(static_cast<int>(centre + width + 0.5), static_cast<int>(sourceSize));
            double* weights = &weights_[std::size_t(u - from) * window_];
            double total = 0;
            for (int i = left; i < right; ++i) {
                const double distance = std::fabs(filterScale * (double(i) + 0.5 - centre));
                const double weight = filterScale * (distance < 1.0 ? 1.0 - distance : 0.0);
                weights[i - left] = weight;
                total += weight;
            }
            if (total > 0 && total != 1)
                for (int i = left; i < right; ++i) weights[i - left] /= total;
            int count = right - left;
            while (count > 0 && weights[count - 1] == 0) --count;
            left_[u - from] = static_cast<unsigned>(left);
            count_[u - from] = static_cast<unsigned>(std::max(count, 0));
        }
    }
    // The whole axis.
    BilinearWeights(unsigned outputSize, unsigned sourceSize) : BilinearWeights(outputSize, sourceSize, 0, outputSize) {}

    unsigned left(unsigned u) const { return left_[u - from_]; }
    unsigned count(unsigned u) const { return count_[u - from_]; }
    const double* of(unsigned u) const { return &weights_[std::size_t(u - from_) * window_]; }
    // The source positions any of [from, to) reads: [first, last).
    unsigned first() const { return left_.empty() ? 0 : *std::min_element(left_.begin(), left_.end()); }
    unsigned last() const {
        unsigned last = 0;
        for (std::size_t i = 0; i < left_.size(); ++i) last = std::max(last, left_[i] + count_[i]);
        return last;
    }

private:
    unsigned from_, window_ = 1;
    std::vector<unsigned> left_, count_;
    std::vector<double> weights_;
};

// A filtered sum as FreeImage stores it: (int)(sum + 0.5), clamped to a byte.
inline std::uint8_t bilinearRounded(double sum) {
    return static_cast<std::uint8_t>(std::min(255, std::max(0, static_cast<int>(sum + 0.5))));
}
