// The walk's search for the next 0xFF, the byte every marker begins with:
// the loop of every photo's check, over all its entropy-coded data. Not the
// C library's memchr, which the Windows program takes from Wine's msvcrt,
// a byte at a time (four times glibc's time on a photo): sixteen bytes a
// step on SSE2, which every x86-64 processor has; a byte at a time where
// there is none.
#pragma once
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first 0xFF in [from, end), or end.
inline const unsigned char* nextFillByte(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__)
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    while (end - from >= 64) {
        __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), ff);
        __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), ff);
        __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32)), ff);
        __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48)), ff);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
        from += 64;
    }
    while (end - from >= 16) {
        int found = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), ff));
        if (found != 0) return from + __builtin_ctz(static_cast<unsigned>(found));
        from += 16;
    }
#endif
    while (from < end && *from != 0xFF) ++from;
    return from;
}
