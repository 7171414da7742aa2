// One pass over the 128 bytes from a line's start: where its digits end, and
// whether they and the byte that ends them are those a row was last built
// from; and where two frame rows first differ. With AVX2 where the processor
// has it (row_scan.cpp), SSE2, which every x86-64 has, where the compiler
// targets it, plain code elsewhere.
#pragma once

#include "stereogram/limits.h"
#include "console/processor.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct RowScan {
    int width = 0;       // the first of the 128 bytes that is not a digit (128: none is)
    bool same = false;   // bytes 0..width equal those of the kept digits
};

// What is left of the scan once the masks are made: bit i of other says
// byte i is no digit, of differs that it differs from the kept byte.
inline RowScan row_scan_of(const std::uint64_t other[2], const std::uint64_t differs[2])
{
    RowScan scan;
    scan.width = other[0] ? __builtin_ctzll(other[0]) : other[1] ? 64 + __builtin_ctzll(other[1]) : 128;
    const int differs_at =
        differs[0] ? __builtin_ctzll(differs[0]) : differs[1] ? 64 + __builtin_ctzll(differs[1]) : 128;
    scan.same = differs_at > scan.width;
    return scan;
}

// line and kept: line_size bytes each, all readable; kept holds digits and a
// line feed after them (or no digits and no line feed at all).
inline RowScan scan_row_plainly(const char *line, const char *kept)
{
    static_assert(line_size == 128, "two 64-bit masks cover a line");
    std::uint64_t other[2] = {};    // bit i: byte i is no digit
    std::uint64_t differs[2] = {};  // bit i: byte i differs from the kept byte
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    // 16 bytes from at: bits of the bytes that are digits, and of those
    // that equal the kept ones. Written out for all eight: the pass is made
    // for every line of the map.
    auto marks = [&](int at, std::uint64_t &digits, std::uint64_t &equal) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + at));
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kept + at));
        __m128i value = _mm_sub_epi8(v, zero);  // a digit's value, 0..9 unsigned
        __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
        digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
        equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, w)));
    };
    std::uint64_t d[8], e[8];
    marks(0, d[0], e[0]);
    marks(16, d[1], e[1]);
    marks(32, d[2], e[2]);
    marks(48, d[3], e[3]);
    marks(64, d[4], e[4]);
    marks(80, d[5], e[5]);
    marks(96, d[6], e[6]);
    marks(112, d[7], e[7]);
    other[0] = ~(d[0] | d[1] << 16 | d[2] << 32 | d[3] << 48);
    other[1] = ~(d[4] | d[5] << 16 | d[6] << 32 | d[7] << 48);
    differs[0] = ~(e[0] | e[1] << 16 | e[2] << 32 | e[3] << 48);
    differs[1] = ~(e[4] | e[5] << 16 | e[6] << 32 | e[7] << 48);
#else
    for (int i = 0; i < line_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        other[i / 64] |= static_cast<std::uint64_t>(c < '0' || c > '9') << (i % 64);
        differs[i / 64] |= static_cast<std::uint64_t>(line[i] != kept[i]) << (i % 64);
    }
#endif
    return row_scan_of(other, differs);
}

#if defined(__x86_64__) || defined(__i386__)
// The same 32 bytes at a time, where the processor has AVX2.
RowScan scan_row_avx2(const char *line, const char *kept);
int first_difference_avx2(const char *a, const char *b);
#endif

inline RowScan scan_row(const char *line, const char *kept)
{
#if defined(__x86_64__) || defined(__i386__)
    if (processor_has_avx2())
        return scan_row_avx2(line, kept);
#endif
    return scan_row_plainly(line, kept);
}

// The first of the 128 bytes in which two rows differ (128: none).
inline int first_difference_plainly(const char *a, const char *b)
{
#if defined(__SSE2__)
    std::uint64_t equal[2] = {};
    for (int half = 0; half < 2; ++half) {
        for (int k = 0; k < 4; ++k) {
            const int at = 64 * half + 16 * k;
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at));
            equal[half] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))))
                           << (16 * k);
        }
    }
    const std::uint64_t differs[2] = {~equal[0], ~equal[1]};
    return differs[0] ? __builtin_ctzll(differs[0]) : differs[1] ? 64 + __builtin_ctzll(differs[1]) : 128;
#else
    int i = 0;
    while (i < 128 && a[i] == b[i])
        ++i;
    return i;
#endif
}

inline int first_difference(const char *a, const char *b)
{
#if defined(__x86_64__) || defined(__i386__)
    if (processor_has_avx2())
        return first_difference_avx2(a, b);
#endif
    return first_difference_plainly(a, b);
}
