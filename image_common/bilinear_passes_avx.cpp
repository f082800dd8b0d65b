// Only the kernels are compiled for AVX (their attribute), never a whole
// file: an inline function of a header compiled here for AVX could be the
// one copy the linker keeps for every caller, and run where there is none.
// AVX alone fuses no multiply into an add, so every product and sum is
// the one FreeImage's scalar loop makes.
#pragma GCC optimize("O3")
#include "image_common/bilinear_passes_avx.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Every output position's taps padded to one count with weights of 0. A
// product 0 * p adds +0 to a sum of terms none below 0, which keeps every
// bit of it, so the padded sums are FreeImage's sums; with a fixed count the
// taps unroll and nothing branches on them.
struct PaddedTaps {
    PaddedTaps(const BilinearWeights& weights, unsigned size) : first(size) {
        for (unsigned u = 0; u < size; ++u) taps = std::max(taps, weights.count(u));
        taps = std::max(taps, 1u);
        weights_.assign(std::size_t(size) * taps, 0.0);
        for (unsigned u = 0; u < size; ++u) {
            first[u] = weights.left(u);
            std::copy(weights.of(u), weights.of(u) + weights.count(u), &weights_[std::size_t(u) * taps]);
        }
    }
    const double* of(unsigned u) const { return &weights_[std::size_t(u) * taps]; }

    unsigned taps = 0;
    std::vector<unsigned> first;

private:
    std::vector<double> weights_;
};

// Four rows side by side, one lane a row, as 32-bit numbers (which convert
// to doubles exactly as they are loaded, at half the stores of doubles):
// bytes j of rows 0 to 3 at out[4j .. 4j+3].
__attribute__((target("avx"))) void interleavedQuad(const std::uint8_t* const* rows, std::size_t bytes, std::int32_t* out) {
    std::size_t j = 0;
    for (; j + 16 <= bytes; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + j));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + j));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + j));
        const __m128i ab[2] = {_mm_unpacklo_epi8(a, b), _mm_unpackhi_epi8(a, b)};
        const __m128i cd[2] = {_mm_unpacklo_epi8(c, d), _mm_unpackhi_epi8(c, d)};
        for (int h = 0; h < 2; ++h) {
            const __m128i quads[2] = {_mm_unpacklo_epi16(ab[h], cd[h]), _mm_unpackhi_epi16(ab[h], cd[h])};
            for (const __m128i& quad : quads) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvtepu8_epi32(quad));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_cvtepu8_epi32(_mm_srli_si128(quad, 4)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_cvtepu8_epi32(_mm_srli_si128(quad, 8)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_cvtepu8_epi32(_mm_srli_si128(quad, 12)));
                out += 16;
            }
        }
    }
    for (; j < bytes; ++j, out += 4)
        for (int r = 0; r < 4; ++r) out[r] = rows[r][j];
}

// FreeImage's rounding, (int)(sum + 0.5) clamped to 0..255, four lanes at
// once: the saturating packs clamp as its CLAMP does.
__attribute__((target("avx"))) inline __m128i roundedLanes(__m256d sum) {
    return _mm256_cvttpd_epi32(_mm256_add_pd(sum, _mm256_set1_pd(0.5)));
}

// One output pixel of the four rows into the four staging rows. The packs
// leave channel c of row r at byte 4c + r; a shuffle gathers each row's
// channels, and one 4-byte store a row puts them down (for three channels
// its fourth byte is the next pixel's, written over next).
template <unsigned Channels>
__attribute__((target("avx"))) inline void staged(const __m256d* sums, std::uint8_t* const* staging, unsigned x) {
    if constexpr (Channels == 1) {
        const __m128i value = roundedLanes(sums[0]);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(value, value), value));
        for (int r = 0; r < 4; ++r) staging[r][x] = static_cast<std::uint8_t>(bytes >> (8 * r));
        return;
    } else {
        const __m128i c0 = roundedLanes(sums[0]), c1 = roundedLanes(sums[1]), c2 = roundedLanes(sums[2]);
        __m128i c3 = c2;
        if constexpr (Channels == 4) c3 = roundedLanes(sums[3]);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
        const __m128i byRow =
            _mm_shuffle_epi8(packed, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
        const int words[4] = {_mm_extract_epi32(byRow, 0), _mm_extract_epi32(byRow, 1), _mm_extract_epi32(byRow, 2),
                              _mm_extract_epi32(byRow, 3)};
        for (int r = 0; r < 4; ++r) std::memcpy(staging[r] + std::size_t(x) * Channels, &words[r], 4);
    }
}

// Taps 0 stands for a count known only at run time.
template <unsigned Channels, unsigned Taps>
__attribute__((target("avx"))) void filterQuad(const std::int32_t* rows, const PaddedTaps& padded, unsigned width,
                                               std::uint8_t* const* staging) {
    const unsigned taps = Taps ? Taps : padded.taps;
    const unsigned* first = padded.first.data();
    const double* weights = padded.of(0);
    for (unsigned x = 0; x < width; ++x) {
        const double* w = weights + std::size_t(x) * taps;
        const std::int32_t* at = rows + 4 * Channels * std::size_t(first[x]);
        __m256d sums[Channels];
        for (unsigned c = 0; c < Channels; ++c) sums[c] = _mm256_setzero_pd();
        for (unsigned i = 0; i < taps; ++i) {
            const __m256d weight = _mm256_broadcast_sd(w + i);
            for (unsigned c = 0; c < Channels; ++c)
                sums[c] = _mm256_add_pd(sums[c], _mm256_mul_pd(weight, _mm256_cvtepi32_pd(_mm_loadu_si128(
                                                            reinterpret_cast<const __m128i*>(at + 4 * (i * Channels + c))))));
        }
        staged<Channels>(sums, staging, x);
    }
}

template <unsigned Channels>
using QuadFilter = void (*)(const std::int32_t*, const PaddedTaps&, unsigned, std::uint8_t* const*);

template <unsigned Channels, unsigned... Counts>
QuadFilter<Channels> quadFilterFor(unsigned taps, std::integer_sequence<unsigned, Counts...>) {
    QuadFilter<Channels> filter = filterQuad<Channels, 0>;
    ((filter = taps == Counts + 1 ? filterQuad<Channels, Counts + 1> : filter), ...);
    return filter;
}

template <unsigned Channels>
void horizontalPass(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights) {
    const PaddedTaps padded(weights, out.width);
    // Counts up to 9 (a reduction to a quarter) unroll; more run the loop.
    const QuadFilter<Channels> filter = quadFilterFor<Channels>(padded.taps, std::make_integer_sequence<unsigned, 9>());
    const std::size_t bytes = std::size_t(in.width) * Channels;
    // The padded taps read past the row's last pixel: zeros there.
    std::vector<std::int32_t> interleaved(4 * (bytes + std::size_t(padded.taps) * Channels), 0);
    const std::size_t outBytes = std::size_t(out.width) * Channels;
    std::vector<std::uint8_t> stagingRows(4 * (outBytes + 4));
    std::uint8_t* staging[4];
    for (int r = 0; r < 4; ++r) staging[r] = &stagingRows[r * (outBytes + 4)];
    for (unsigned y = 0; y < in.height; y += 4) {
        const std::uint8_t* rows[4];
        unsigned rowAt[4];
        for (unsigned r = 0; r < 4; ++r) {
            // Rows past the last are the last again, filtered beside it.
            rowAt[r] = std::min(y + r, in.height - 1);
            rows[r] = in.bits + rowAt[r] * in.pitch;
        }
        interleavedQuad(rows, bytes, interleaved.data());
        filter(interleaved.data(), padded, out.width, staging);
        for (unsigned r = 0; r < 4; ++r) std::memcpy(out.bits + rowAt[r] * out.pitch, staging[r], outBytes);
    }
}

// A row's bytes as doubles, once: the vertical pass reads every source
// row for several output rows.
__attribute__((target("avx"))) void rowAsDoubles(const std::uint8_t* row, std::size_t bytes, double* out) {
    std::size_t j = 0;
    for (; j + 16 <= bytes; j += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        _mm256_storeu_pd(out + j, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(sixteen)));
        _mm256_storeu_pd(out + j + 4, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(sixteen, 4))));
        _mm256_storeu_pd(out + j + 8, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(sixteen, 8))));
        _mm256_storeu_pd(out + j + 12, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(sixteen, 12))));
    }
    for (; j < bytes; ++j) out[j] = double(row[j]);
}

// One output row, sixteen bytes at a time: each column's sum kept in a
// register over all the taps (in FreeImage's order) and rounded once.
__attribute__((target("avx"))) void verticalRow(const double* const* rows, const double* w, unsigned taps,
                                                std::size_t bytes, std::uint8_t* to) {
    std::size_t j = 0;
    for (; j + 16 <= bytes; j += 16) {
        __m256d sums[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
        for (unsigned i = 0; i < taps; ++i) {
            const __m256d weight = _mm256_broadcast_sd(w + i);
            for (int k = 0; k < 4; ++k)
                sums[k] = _mm256_add_pd(sums[k], _mm256_mul_pd(weight, _mm256_loadu_pd(rows[i] + j + 4 * k)));
        }
        const __m128i low = _mm_packs_epi32(roundedLanes(sums[0]), roundedLanes(sums[1]));
        const __m128i high = _mm_packs_epi32(roundedLanes(sums[2]), roundedLanes(sums[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + j), _mm_packus_epi16(low, high));
    }
    for (; j < bytes; ++j) {
        double sum = 0;
        for (unsigned i = 0; i < taps; ++i) sum += w[i] * rows[i][j];
        to[j] = bilinearRounded(sum);
    }
}

}  // namespace

void horizontalPassAvx(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights) {
    if (in.channels == 1) return horizontalPass<1>(in, out, weights);
    if (in.channels == 3) return horizontalPass<3>(in, out, weights);
    horizontalPass<4>(in, out, weights);
}

void verticalPassAvx(const PixelRows& in, const PixelRows& out, const BilinearWeights& weights) {
    const std::size_t bytes = std::size_t(in.width) * in.channels;
    unsigned most = 1;
    for (unsigned y = 0; y < out.height; ++y) most = std::max(most, weights.count(y));
    // Source rows as doubles in a ring of as many rows as a window holds:
    // windows only move down, so a row is converted once, and the one it
    // replaces lies above every window still to come.
    std::vector<double> ring(std::size_t(most) * bytes);
    unsigned converted = 0;
    std::vector<const double*> rows;
    for (unsigned y = 0; y < out.height; ++y) {
        const unsigned left = weights.left(y), count = weights.count(y);
        converted = std::max(converted, left);
        for (; converted < left + count; ++converted)
            rowAsDoubles(in.bits + std::size_t(converted) * in.pitch, bytes, &ring[(converted % most) * bytes]);
        rows.clear();
        for (unsigned i = 0; i < count; ++i) rows.push_back(&ring[((left + i) % most) * bytes]);
        verticalRow(rows.data(), weights.of(y), count, bytes, out.bits + y * out.pitch);
    }
}
