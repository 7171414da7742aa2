// Runs of line feeds and CRs, passed over as fast as they are read: how many
// of the n bytes from p are line feeds and CRs before any other byte. Plain,
// 16 bytes at a time (SSE2) and 32 at a time (AVX2, then 16), the run's path
// choosing (kernels/dispatch.h).
#pragma once

#include "kernels/dispatch.h"

#include <cstddef>

std::size_t line_ends_plain(const unsigned char *p, std::size_t n);
std::size_t line_ends_sse2(const unsigned char *p, std::size_t n);
std::size_t line_ends_avx2(const unsigned char *p, std::size_t n);

inline std::size_t line_ends(const unsigned char *p, std::size_t n)
{
    return kernel_of_path(line_ends_plain, line_ends_sse2, line_ends_avx2)(p, n);
}
