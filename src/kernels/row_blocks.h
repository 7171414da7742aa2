// Building a row sixteen cells at a time with byte shuffles: SSSE3 on the
// sse2 path where the processor has it, the same instructions in their AVX2
// form on the avx2 path; beside them the rule cell by cell, which gives the
// same cells.
#pragma once

#include "kernels/dispatch.h"

// Whether the run's path builds rows in blocks.
inline bool row_blocks_available()
{
    return row_kernel_path() != KernelPath::plain;
}

// Cells 0..width-1 of the row of the digits (width of them, all digits, and
// readable for 16 bytes past each block of 16 begun), with the seed strip
// (10 cells) left of column 0, into cells, and a NUL after them. cells has
// room for width rounded up to 16, and one more. Each cell is the cell one
// period (10 - digit) back or, after a drop in depth, the next dot
// ('0'..'9' over and over from '0').
void build_row_plain(const char *digits, int width, const char *strip, char *cells);
void build_row_ssse3(const char *digits, int width, const char *strip, char *cells);
void build_row_avx2(const char *digits, int width, const char *strip, char *cells);

// Only where row_blocks_available.
inline void build_row_in_blocks(const char *digits, int width, const char *strip, char *cells)
{
    kernel_of(row_kernel_path(), build_row_plain, build_row_ssse3, build_row_avx2)(digits, width, strip, cells);
}
