// One pass over the 128 bytes from a line's start: where its digits end, and
// whether they and the byte that ends them are those a row was last built
// from. SSE2, which every x86-64 has, where the compiler targets it; plain
// code elsewhere.
#pragma once

#include "base/limits.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct RowScan {
    int width = 0;       // the first of the 128 bytes that is not a digit (128: none is)
    bool same = false;   // bytes 0..width equal those of the kept digits
};

// line and kept: line_size bytes each, all readable; kept holds digits and a
// line feed after them (or no digits and no line feed at all).
inline RowScan scan_row(const char *line, const char *kept)
{
    static_assert(line_size == 128, "two 64-bit masks cover a line");
    std::uint64_t other[2] = {};    // bit i: byte i is no digit
    std::uint64_t differs[2] = {};  // bit i: byte i differs from the kept byte
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    // 64 bytes from at: bits of the bytes that are digits, and of those
    // that equal the kept ones.
    auto half_line = [&](int at, std::uint64_t &digits, std::uint64_t &equal) {
        for (int k = 0; k < 4; ++k) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + at + 16 * k));
            __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kept + at + 16 * k));
            __m128i value = _mm_sub_epi8(v, zero);  // a digit's value, 0..9 unsigned
            __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
            digits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(digit))) << (16 * k);
            equal |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, w))))
                     << (16 * k);
        }
    };
    std::uint64_t digits[2] = {}, equal[2] = {};
    half_line(0, digits[0], equal[0]);
    half_line(64, digits[1], equal[1]);
    for (int half = 0; half < 2; ++half) {
        other[half] = ~digits[half];
        differs[half] = ~equal[half];
    }
#else
    for (int i = 0; i < line_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        other[i / 64] |= static_cast<std::uint64_t>(c < '0' || c > '9') << (i % 64);
        differs[i / 64] |= static_cast<std::uint64_t>(line[i] != kept[i]) << (i % 64);
    }
#endif
    RowScan scan;
    scan.width = other[0] ? __builtin_ctzll(other[0]) : other[1] ? 64 + __builtin_ctzll(other[1]) : 128;
    const int first_difference =
        differs[0] ? __builtin_ctzll(differs[0]) : differs[1] ? 64 + __builtin_ctzll(differs[1]) : 128;
    scan.same = first_difference > scan.width;
    return scan;
}
