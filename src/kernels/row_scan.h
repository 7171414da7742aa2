// One pass over the 128 bytes from a line's start: where its digits end, and
// whether they and the byte that ends them are those a row was last built
// from; and where two frame rows first differ. Each plain, 16 bytes at a
// time (SSE2) and 32 at a time (AVX2), the run's path choosing
// (kernels/dispatch.h).
#pragma once

#include "kernels/dispatch.h"

// The bytes one pass looks at.
inline constexpr int row_scan_size = 128;

struct RowScan {
    int width = 0;       // the first of the 128 bytes that is not a digit (128: none is)
    bool same = false;   // bytes 0..width equal those of the kept digits
};

// line and kept: row_scan_size bytes each, all readable; kept holds digits
// and a line feed after them (or no digits and no line feed at all).
RowScan scan_row_plain(const char *line, const char *kept);
RowScan scan_row_sse2(const char *line, const char *kept);
RowScan scan_row_avx2(const char *line, const char *kept);

// The first of the 128 bytes in which two rows differ (128: none).
int first_difference_plain(const char *a, const char *b);
int first_difference_sse2(const char *a, const char *b);
int first_difference_avx2(const char *a, const char *b);

inline RowScan scan_row(const char *line, const char *kept)
{
    return kernel_of_path(scan_row_plain, scan_row_sse2, scan_row_avx2)(line, kept);
}

inline int first_difference(const char *a, const char *b)
{
    return kernel_of_path(first_difference_plain, first_difference_sse2, first_difference_avx2)(a, b);
}
