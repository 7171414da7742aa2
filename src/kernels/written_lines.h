// A line's way through text mode, its CR bytes dropped on reading and a CR
// put back before its line feed on writing, gives its own bytes back when
// its one CR stands before its line feed; and its pieces are shown whole
// when it holds no NUL (and no 0x1A ends the data in it). The length of the
// longest start of the n bytes from p made of such lines, each whole. Plain,
// SSE2 (16 bytes at a time up to a line's end) and AVX2 (32 at a time across
// lines), the run's path choosing (kernels/dispatch.h).
#pragma once

#include "kernels/dispatch.h"

#include <cstddef>

std::size_t lines_as_written_plain(const unsigned char *p, std::size_t n);
std::size_t lines_as_written_sse2(const unsigned char *p, std::size_t n);
std::size_t lines_as_written_avx2(const unsigned char *p, std::size_t n);

inline std::size_t lines_as_written(const unsigned char *p, std::size_t n)
{
    return kernel_of_path(lines_as_written_plain, lines_as_written_sse2, lines_as_written_avx2)(p, n);
}
