#include "kernels/row_scan.h"

#include <cstddef>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

static_assert(row_scan_size == 128, "two 64-bit masks cover a line");

// The first set bit of the two 64-bit masks (128: none).
static int first_of(const std::uint64_t mask[2])
{
    return mask[0] ? __builtin_ctzll(mask[0]) : mask[1] ? 64 + __builtin_ctzll(mask[1]) : 128;
}

// What is left of the scan once the masks are made: bit i of other says
// byte i is no digit, of differs that it differs from the kept byte.
static RowScan row_scan_of(const std::uint64_t other[2], const std::uint64_t differs[2])
{
    RowScan scan;
    scan.width = first_of(other);
    scan.same = first_of(differs) > scan.width;
    return scan;
}

RowScan scan_row_plain(const char *line, const char *kept)
{
    std::uint64_t other[2] = {};    // bit i: byte i is no digit
    std::uint64_t differs[2] = {};  // bit i: byte i differs from the kept byte
    for (int i = 0; i < row_scan_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        other[i / 64] |= static_cast<std::uint64_t>(c < '0' || c > '9') << (i % 64);
        differs[i / 64] |= static_cast<std::uint64_t>(line[i] != kept[i]) << (i % 64);
    }
    return row_scan_of(other, differs);
}

int first_difference_plain(const char *a, const char *b)
{
    int i = 0;
    while (i < row_scan_size && a[i] == b[i])
        ++i;
    return i;
}

#if defined(__SSE2__)

RowScan scan_row_sse2(const char *line, const char *kept)
{
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    // 16 bytes from at: bits of the bytes that are digits, and of those
    // that equal the kept ones. Written out for all eight: the pass is made
    // for every line of the map.
    auto marks = [&](int at, std::uint64_t &digits, std::uint64_t &equal) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + at));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kept + at));
        const __m128i value = _mm_sub_epi8(v, zero);  // a digit's value, 0..9 unsigned
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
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
    const std::uint64_t other[2] = {~(d[0] | d[1] << 16 | d[2] << 32 | d[3] << 48),
                                    ~(d[4] | d[5] << 16 | d[6] << 32 | d[7] << 48)};
    const std::uint64_t differs[2] = {~(e[0] | e[1] << 16 | e[2] << 32 | e[3] << 48),
                                      ~(e[4] | e[5] << 16 | e[6] << 32 | e[7] << 48)};
    return row_scan_of(other, differs);
}

int first_difference_sse2(const char *a, const char *b)
{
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
    return first_of(differs);
}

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
    return first_of(differs);
}

#else

// Without the instructions the dispatch never takes these.
RowScan scan_row_sse2(const char *line, const char *kept)
{
    return scan_row_plain(line, kept);
}
RowScan scan_row_avx2(const char *line, const char *kept)
{
    return scan_row_plain(line, kept);
}
int first_difference_sse2(const char *a, const char *b)
{
    return first_difference_plain(a, b);
}
int first_difference_avx2(const char *a, const char *b)
{
    return first_difference_plain(a, b);
}

#endif
