#include "base/row_scan.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <immintrin.h>

__attribute__((target("avx2"))) RowScan scan_row_avx2(const char *line, const char *kept)
{
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    std::uint64_t digits[4];
    std::uint64_t equal[4];
    for (std::size_t k = 0; k < 4; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + 32 * k));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(kept + 32 * k));
        const __m256i value = _mm256_sub_epi8(v, zero);  // a digit's value, 0..9 unsigned
        digits[k] = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(value, nine), value)));
        equal[k] = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, w)));
    }
    const std::uint64_t other[2] = {~(digits[0] | digits[1] << 32), ~(digits[2] | digits[3] << 32)};
    const std::uint64_t differs[2] = {~(equal[0] | equal[1] << 32), ~(equal[2] | equal[3] << 32)};
    return row_scan_of(other, differs);
}

__attribute__((target("avx2"))) int first_difference_avx2(const char *a, const char *b)
{
    std::uint64_t equal[4];
    for (std::size_t k = 0; k < 4; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 32 * k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 32 * k));
        equal[k] = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
    }
    const std::uint64_t differs[2] = {~(equal[0] | equal[1] << 32), ~(equal[2] | equal[3] << 32)};
    return differs[0] ? __builtin_ctzll(differs[0]) : differs[1] ? 64 + __builtin_ctzll(differs[1]) : 128;
}

#endif
