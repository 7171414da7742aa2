#include "kernels/line_ends.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

std::size_t line_ends_plain(const unsigned char *p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n && (p[i] == '\n' || p[i] == '\r'))
        ++i;
    return i;
}

#if defined(__SSE2__)

// The whole blocks of 16 that hold only line ends, and the line ends at the
// start of the first other one.
std::size_t line_ends_sse2(const unsigned char *p, std::size_t n)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const unsigned ends =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (ends != 0xFFFF)
            return i + static_cast<std::size_t>(__builtin_ctz(~ends));
    }
    return i + line_ends_plain(p + i, n - i);
}

__attribute__((target("avx2"))) std::size_t line_ends_avx2(const unsigned char *p, std::size_t n)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        const unsigned ends =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))));
        if (ends != 0xFFFFFFFFu)
            return i + static_cast<std::size_t>(__builtin_ctz(~ends));
    }
    // The last n % 32 bytes.
    return i + line_ends_sse2(p + i, n - i);
}

#else

std::size_t line_ends_sse2(const unsigned char *p, std::size_t n)
{
    return line_ends_plain(p, n);
}
std::size_t line_ends_avx2(const unsigned char *p, std::size_t n)
{
    return line_ends_plain(p, n);
}

#endif
