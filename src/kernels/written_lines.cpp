#include "kernels/written_lines.h"

#include "kernels/text_bytes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

static bool is_special(unsigned char b)
{
    return b == '\r' || b == '\n' || b == '\0' || b == end_of_text;
}

// The first of the bytes from i on that is a CR, a line feed, a NUL or
// 0x1A, or n.
static std::size_t next_special_plain(const unsigned char *p, std::size_t i, std::size_t n)
{
    while (i < n && !is_special(p[i]))
        ++i;
    return i;
}

// Line by line, each line's end found by next_special.
template <std::size_t next_special(const unsigned char *, std::size_t, std::size_t)>
static std::size_t lines_one_by_one(const unsigned char *p, std::size_t n)
{
    std::size_t done = 0;
    for (;;) {
        const std::size_t at = next_special(p, done, n);
        if (at + 1 >= n || p[at] != '\r' || p[at + 1] != '\n')
            return done;
        done = at + 2;
    }
}

std::size_t lines_as_written_plain(const unsigned char *p, std::size_t n)
{
    return lines_one_by_one<next_special_plain>(p, n);
}

#if defined(__SSE2__)

static std::size_t next_special_sse2(const unsigned char *p, std::size_t i, std::size_t n)
{
    // They are all below 0x1B: a byte no greater than 0x1A is looked at
    // more closely (a tab or another control then goes on).
    const __m128i highest = _mm_set1_epi8(static_cast<char>(end_of_text));
    for (;;) {
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, highest), v)))
                break;
        }
        if (i + 16 > n)
            break;
        for (std::size_t end = i + 16; i < end; ++i) {
            if (is_special(p[i]))
                return i;
        }
    }
    return next_special_plain(p, i, n);
}

std::size_t lines_as_written_sse2(const unsigned char *p, std::size_t n)
{
    return lines_one_by_one<next_special_sse2>(p, n);
}

// 32 bytes at a time, without stopping at every line: in a block of such
// lines every line feed stands just after a CR, and every CR just before a
// line feed (the carry takes a CR in a block's last byte into the next one),
// and no NUL or 0x1A stands anywhere.
__attribute__((target("avx2"))) std::size_t lines_as_written_avx2(const unsigned char *p, std::size_t n)
{
    const __m256i highest = _mm256_set1_epi8(static_cast<char>(end_of_text));
    std::size_t done = 0;  // just after the last line feed of the good blocks
    unsigned carry = 0;    // a CR ended the block before
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        const unsigned low =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, highest), v)));
        if ((low | carry) == 0)
            continue;
        const unsigned cr = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))));
        const unsigned lf = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))));
        const unsigned ends = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), _mm256_cmpeq_epi8(v, highest))));
        const unsigned wrong = (lf ^ (cr << 1 | carry)) | ends;
        if (wrong) {
            // Up to the last line feed before the first wrong byte.
            const unsigned before = lf & ((1u << __builtin_ctz(wrong)) - 1);
            return before ? i + 32 - static_cast<std::size_t>(__builtin_clz(before)) : done;
        }
        if (lf)
            done = i + 32 - static_cast<std::size_t>(__builtin_clz(lf));
        carry = cr >> 31;
    }
    return done + lines_as_written_sse2(p + done, n - done);
}

#else

std::size_t lines_as_written_sse2(const unsigned char *p, std::size_t n)
{
    return lines_as_written_plain(p, n);
}
std::size_t lines_as_written_avx2(const unsigned char *p, std::size_t n)
{
    return lines_as_written_plain(p, n);
}

#endif
