// The two passes of the bilinear filter in SSE2's lanes, the choice of
// lanes, and the choice between our passes and FreeImage's own. Compiled
// without the Win32 macros, like every file that includes FreeImage.h.
// The filter's loops are small and fixed (a pixel's channels, a pair of
// rows' lanes): at -O2 GCC neither unrolls nor vectorises them, and the
// rescale runs at half the speed; both programs' compilers are GCC. Neither
// changes a bit of a result: no operation is reordered or fused (SSE2 has
// no fused multiply-add, and nothing here asks for fast floating point).
#pragma GCC optimize("O3")
#include "image_common/picture_rescale.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <immintrin.h>

#include "image_common/bilinear_passes_avx.h"
#include "image_common/bilinear_weights.h"

namespace {

// Two source rows as doubles side by side, one pair of lanes a byte: the
// horizontal pass filters both rows with each column's weights at once, in
// SSE2's two lanes (the same products and sums a lane as FreeImage's
// scalar loop; SSE2 has no fused multiply-add to change a bit).
void interleavedRows(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes, double* out) {
    const __m128i zero = _mm_setzero_si128();
    std::size_t j = 0;
    for (; j + 16 <= bytes; j += 16) {
        const __m128i rowA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i rowB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        // a0 b0 a1 b1 ... as bytes, then 16-bit words, then 32-bit numbers:
        // each two numbers a pair of lanes.
        const __m128i pairs[2] = {_mm_unpacklo_epi8(rowA, rowB), _mm_unpackhi_epi8(rowA, rowB)};
        for (const __m128i& pair : pairs) {
            const __m128i words[2] = {_mm_unpacklo_epi8(pair, zero), _mm_unpackhi_epi8(pair, zero)};
            for (const __m128i& word : words) {
                const __m128i numbers[2] = {_mm_unpacklo_epi16(word, zero), _mm_unpackhi_epi16(word, zero)};
                for (const __m128i& number : numbers) {
                    _mm_storeu_pd(out, _mm_cvtepi32_pd(number));
                    _mm_storeu_pd(out + 2, _mm_cvtepi32_pd(_mm_shuffle_epi32(number, 0x0E)));
                    out += 4;
                }
            }
        }
    }
    for (; j < bytes; ++j, out += 2) {
        out[0] = double(a[j]);
        out[1] = double(b[j]);
    }
}

inline void storeRounded(__m128d sum, std::uint8_t* a, std::uint8_t* b) {
    __m128i value = _mm_cvttpd_epi32(_mm_add_pd(sum, _mm_set1_pd(0.5)));
    int low = _mm_cvtsi128_si32(value), high = _mm_cvtsi128_si32(_mm_shuffle_epi32(value, 1));
    *a = static_cast<std::uint8_t>(low < 0 ? 0 : low > 255 ? 255 : low);
    *b = static_cast<std::uint8_t>(high < 0 ? 0 : high > 255 ? 255 : high);
}

// `Pairs` pairs of rows filtered with each column's weights at once: their
// sums are independent, so they go on side by side.
template <unsigned Channels, unsigned Pairs>
void horizontalPairs(const double* const* rows, std::uint8_t* const* to, unsigned width, const BilinearWeights& weights) {
    for (unsigned x = 0; x < width; ++x) {
        const double* w = weights.of(x);
        const std::size_t first = std::size_t(weights.left(x)) * Channels;
        const unsigned taps = weights.count(x);
        __m128d sums[Pairs][Channels];
        for (unsigned p = 0; p < Pairs; ++p)
            for (unsigned c = 0; c < Channels; ++c) sums[p][c] = _mm_setzero_pd();
        for (unsigned i = 0; i < taps; ++i) {
            const __m128d weight = _mm_set1_pd(w[i]);
            const std::size_t at = first + std::size_t(i) * Channels;
            for (unsigned p = 0; p < Pairs; ++p)
                for (unsigned c = 0; c < Channels; ++c)
                    sums[p][c] = _mm_add_pd(sums[p][c], _mm_mul_pd(weight, _mm_loadu_pd(rows[p] + 2 * (at + c))));
        }
        for (unsigned p = 0; p < Pairs; ++p)
            for (unsigned c = 0; c < Channels; ++c)
                storeRounded(sums[p][c], to[2 * p] + std::size_t(x) * Channels + c,
                             to[2 * p + 1] + std::size_t(x) * Channels + c);
    }
}

template <unsigned Channels>
void horizontalPassSse2(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights) {
    constexpr unsigned kPairs = Channels == 4 ? 1 : 2;
    const std::size_t bytes = std::size_t(in.width) * Channels;
    std::vector<double> buffer(2 * bytes * kPairs);
    for (unsigned y = 0; y < in.height; y += 2 * kPairs) {
        const double* rows[kPairs];
        std::uint8_t* to[2 * kPairs];
        for (unsigned p = 0; p < kPairs; ++p) {
            // Rows past the last are the last again, filtered beside it.
            unsigned a = std::min(y + 2 * p, in.height - 1), b = std::min(y + 2 * p + 1, in.height - 1);
            interleavedRows(in.bits + a * in.pitch, in.bits + b * in.pitch, bytes, &buffer[2 * p * bytes]);
            rows[p] = &buffer[2 * p * bytes];
            to[2 * p] = out.bits + a * out.pitch;
            to[2 * p + 1] = out.bits + b * out.pitch;
        }
        horizontalPairs<Channels, kPairs>(rows, to, out.width, weights);
    }
}

bool hasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

void horizontalPass(const PixelRows& in, const PixelRows& out, bool avx) {
    const BilinearWeights weights(out.width, in.width);
    if (avx) return horizontalPassAvx(in, out, weights);
    if (in.channels == 1) return horizontalPassSse2<1>(in, out, weights);
    if (in.channels == 3) return horizontalPassSse2<3>(in, out, weights);
    horizontalPassSse2<4>(in, out, weights);
}

// Down each column, a whole row at a time: every byte of an output row is
// its column's sum over the same taps in the same order as FreeImage's
// column walk adds them.
void verticalRowsSse2(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights, double* sums) {
    const std::size_t bytes = std::size_t(in.width) * in.channels;
    for (unsigned y = 0; y < out.height; ++y) {
        const double* w = weights.of(y);
        const unsigned taps = weights.count(y);
        std::fill(sums, sums + bytes, 0.0);
        for (unsigned i = 0; i < taps; ++i) {
            const std::uint8_t* row = in.bits + std::size_t(weights.left(y) + i) * in.pitch;
            const double weight = w[i];
            for (std::size_t j = 0; j < bytes; ++j) sums[j] += weight * double(row[j]);
        }
        std::uint8_t* to = out.bits + y * out.pitch;
        for (std::size_t j = 0; j < bytes; ++j) to[j] = bilinearRounded(sums[j]);
    }
}

void verticalPass(const PixelRows& in, const PixelRows& out, bool avx) {
    const BilinearWeights weights(out.height, in.height);
    if (avx) return verticalPassAvx(in, out, weights);
    std::vector<double> sums(std::size_t(in.width) * in.channels);
    verticalRowsSse2(in, out, weights, sums.data());
}

// The greyscale FreeImage filters as grey: 8 bits of a linear palette,
// black first, with no transparency.
bool isPlainGrey(FIBITMAP* picture) {
    if (FreeImage_GetBPP(picture) != 8 || FreeImage_IsTransparent(picture)) return false;
    const RGBQUAD* palette = FreeImage_GetPalette(picture);
    if (!palette) return false;
    for (unsigned i = 0; i < 256; ++i)
        if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
    return true;
}

// The picture between the two passes, in a block kept from one picture to
// the next (the program converts on one thread): Windows' heap hands a
// block of megabytes back to the system when it is freed, and the fresh
// pages of a new one for every photo made the Windows program's rescale a
// third slower than the Linux one's. Blocks beyond 64 MiB are not kept.
class BetweenPasses {
public:
    explicit BetweenPasses(std::size_t bytes) {
        if (bytes <= kKeptBytes) {
            if (kept().size() < bytes) kept().reset(bytes);
            data_ = kept().data();
        } else {
            own_.reset(bytes);
            data_ = own_.data();
        }
    }
    std::uint8_t* data() const { return data_; }

private:
    static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
    // Every byte is written by the first pass: none is cleared first.
    class Block {
    public:
        void reset(std::size_t bytes) {
            bytes_.reset(new std::uint8_t[bytes]);
            size_ = bytes;
        }
        std::size_t size() const { return size_; }
        std::uint8_t* data() const { return bytes_.get(); }

    private:
        std::unique_ptr<std::uint8_t[]> bytes_;
        std::size_t size_ = 0;
    };
    static Block& kept() {
        static Block block;
        return block;
    }
    Block own_;
    std::uint8_t* data_ = nullptr;
};

}  // namespace

void rescaleBilinear(const PixelRows& source, const PixelRows& output, Lanes lanes) {
    const bool avx = lanes == Lanes::Widest && hasAvx();
    // FreeImage filters across first when the output is no wider, else down
    // first; the first pass rounds to bytes before the second.
    if (output.width <= source.width) {
        if (source.width == output.width) return verticalPass(source, output, avx);
        if (source.height == output.height) return horizontalPass(source, output, avx);
        BetweenPasses between(std::size_t(output.width) * source.channels * source.height);
        PixelRows middle{between.data(), std::size_t(output.width) * source.channels, output.width, source.height,
                         source.channels};
        horizontalPass(source, middle, avx);
        return verticalPass(middle, output, avx);
    }
    if (source.height == output.height) return horizontalPass(source, output, avx);
    BetweenPasses between(std::size_t(source.width) * source.channels * output.height);
    PixelRows middle{between.data(), std::size_t(source.width) * source.channels, source.width, output.height,
                     source.channels};
    verticalPass(source, middle, avx);
    horizontalPass(middle, output, avx);
}

Bitmap rescaledPicture(FIBITMAP* source, unsigned width, unsigned height) {
    const unsigned bpp = FreeImage_GetBPP(source);
    const unsigned sourceWidth = FreeImage_GetWidth(source), sourceHeight = FreeImage_GetHeight(source);
    bool ours = FreeImage_GetImageType(source) == FIT_BITMAP && FreeImage_HasPixels(source) &&
                (bpp == 24 || bpp == 32 || isPlainGrey(source)) && width > 0 && height > 0 &&
                (width != sourceWidth || height != sourceHeight);
    if (!ours) return Bitmap(FreeImage_Rescale(source, static_cast<int>(width), static_cast<int>(height), FILTER_BILINEAR));
    Bitmap output(FreeImage_AllocateT(FIT_BITMAP, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp),
                                      0, 0, 0));
    if (!output) return output;
    rescaleBilinear(PixelRows{FreeImage_GetBits(source), FreeImage_GetPitch(source), sourceWidth, sourceHeight, bpp / 8},
                    PixelRows{FreeImage_GetBits(output.get()), FreeImage_GetPitch(output.get()), width, height, bpp / 8});
    FreeImage_CloneMetadata(output.get(), source);
    return output;
}
