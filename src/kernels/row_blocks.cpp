#include "kernels/row_blocks.h"

#include "stereogram/cell_rule.h"
#include "stereogram/limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void build_row_plain(const char *digits, int width, const char *strip, char *cells)
{
    // The row with its strip before it, as the rule reads it.
    char row[seed_width + line_size];
    std::memcpy(row, strip, seed_width);
    width = std::min(width, line_size);
    int dots = 0;
    for (int col = 0; col < width; ++col) {
        const bool drop = col > 0 && digits[col] < digits[col - 1];
        row[seed_width + col] = cell_of(drop, dots, row + seed_width, col, digits[col] - '0');
        if (drop)
            dots = next_dot(dots);
    }
    std::memcpy(cells, row + seed_width, static_cast<std::size_t>(width));
    cells[width] = '\0';
}

#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

namespace {

// The k-th dot of a row is dot_digits[k]: a row of 125 digits has at most
// 112 drops, and a block reads 16 dots from where the row's dots stand.
// The dot cycle over and over, for a block to load 16 dots at once.
struct RowDots {
    char at[140];
    constexpr RowDots() : at()
    {
        for (int k = 0; k < static_cast<int>(sizeof at); ++k)
            at[k] = dot_cycle[k % dot_cycle_size];
    }
};
constexpr RowDots row_dots;
constexpr const char *dot_digits = row_dots.at;
static_assert(sizeof row_dots.at > 112 + 16, "room for every dot of a row and a block's load");

// For a period p, the shuffle that carries the 16 cells before a block on
// into the block: cell k is the cell p back, that of before[16 - p + k % p].
struct Carry {
    alignas(16) char index[11][16];
    constexpr Carry() : index()
    {
        for (int p = 1; p <= 10; ++p)
            for (int k = 0; k < 16; ++k)
                index[p][k] = static_cast<char>(16 - p + k % p);
    }
};
constexpr Carry carry;

}  // namespace

// Each cell is the cell one period back or, after a drop, a dot. A block's
// cells are found by index into 32 bytes: the 16 cells before the block
// (indices 0..15; before column 0 the seed strip in the last ten) and the
// block itself (16..31), where a drop's index is its own place, which holds
// its dot. An index into the block is followed four times (16 cells can
// chain no further), each time to the index of the cell it names, so that
// every index then names a cell before the block or a dot: one shuffle
// each way puts the block together.
//
// Written once for SSSE3, and built a second time with AVX2 where it is
// inlined below: the same instructions in their three-operand form, without
// the register copies of the two-operand one, and each choice between two
// blocks one blend where the AVX2 build has it (blend), rather than three
// steps on the chain that every block waits for.
typedef signed char Bytes16 __attribute__((vector_size(16)));

// The bytes of if_set where mask's byte is all ones, those of if_clear where
// it is zero.
template <bool blend>
__attribute__((target("ssse3"), always_inline)) static inline __m128i select_bytes(__m128i mask, __m128i if_set,
                                                                                  __m128i if_clear)
{
    if constexpr (blend) {
        // What the compiler makes one blend of, which reads the sign bits.
        return reinterpret_cast<__m128i>(reinterpret_cast<Bytes16>(mask) < 0 ? reinterpret_cast<Bytes16>(if_set)
                                                                              : reinterpret_cast<Bytes16>(if_clear));
    } else {
        return _mm_or_si128(_mm_andnot_si128(mask, if_clear), _mm_and_si128(mask, if_set));
    }
}

template <bool blend>
__attribute__((target("ssse3"), always_inline)) static inline void build_blocks(const char *digits, int width,
                                                                               const char *strip, char *cells)
{
    // The strip in cells 6..15 of the cells before column 0, taken with
    // loads as wide as the stores that put it in place (8 bytes and 2), so
    // that the row's first block need not wait for them to reach the cache.
    std::uint16_t strip_end;
    std::memcpy(&strip_end, strip + 8, sizeof strip_end);
    __m128i previous_cells = _mm_slli_si128(
        _mm_insert_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(strip)), strip_end, 4), 6);
    // The digit before column 0 is below every digit: the first is no drop.
    __m128i previous_digits = _mm_setzero_si128();
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i fifteen = _mm_set1_epi8(15);
    const __m128i back = _mm_setr_epi8(6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21);
    const __m128i own = _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    int dots = 0;  // drops so far in the row
    for (int at = 0; at < width; at += 16) {
        const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(digits + at)), zero);
        const __m128i before_each = _mm_alignr_epi8(d, previous_digits, 15);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(d, before_each)) == 0xFFFF) {
            // A block of the digit before it (the far plane, most often)
            // carries the cells before it on, period by period.
            const int period = repeat_period(static_cast<signed char>(_mm_extract_epi16(d, 0) & 0xFF));
            const __m128i block = _mm_shuffle_epi8(
                previous_cells, _mm_load_si128(reinterpret_cast<const __m128i *>(carry.index[period])));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cells + at), block);
            previous_cells = block;
            continue;
        }
        const __m128i drop = _mm_cmpgt_epi8(before_each, d);
        // One period back, 10 - d cells: index 16 + j - (10 - d).
        __m128i index = select_bytes<blend>(drop, own, _mm_add_epi8(d, back));
        // The drops before each cell of the block, a drop counting -1.
        __m128i count = _mm_add_epi8(drop, _mm_slli_si128(drop, 1));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 2));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 4));
        count = _mm_add_epi8(count, _mm_slli_si128(count, 8));
        const __m128i earlier = _mm_sub_epi8(_mm_setzero_si128(), _mm_slli_si128(count, 1));
        const __m128i dot_cells =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(dot_digits + dots)), earlier);
        // The block's drops: the last cell's count, -1 each.
        dots -= static_cast<signed char>(_mm_extract_epi16(count, 7) >> 8);
        for (int step = 0; step < 4; ++step) {
            const __m128i in_block = _mm_cmpgt_epi8(index, fifteen);
            const __m128i followed = _mm_shuffle_epi8(index, index);
            index = select_bytes<blend>(in_block, followed, index);
        }
        const __m128i in_block = _mm_cmpgt_epi8(index, fifteen);
        const __m128i block = select_bytes<blend>(in_block, _mm_shuffle_epi8(dot_cells, index),
                                                  _mm_shuffle_epi8(previous_cells, index));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cells + at), block);
        previous_cells = block;
        previous_digits = d;
    }
    cells[width] = '\0';
}

__attribute__((target("ssse3"))) void build_row_ssse3(const char *digits, int width, const char *strip, char *cells)
{
    build_blocks<false>(digits, width, strip, cells);
}

__attribute__((target("avx2"))) void build_row_avx2(const char *digits, int width, const char *strip, char *cells)
{
    build_blocks<true>(digits, width, strip, cells);
}

#else

// Without the instructions the dispatch never takes these.
void build_row_ssse3(const char *digits, int width, const char *strip, char *cells)
{
    build_row_plain(digits, width, strip, cells);
}

void build_row_avx2(const char *digits, int width, const char *strip, char *cells)
{
    build_row_plain(digits, width, strip, cells);
}

#endif
