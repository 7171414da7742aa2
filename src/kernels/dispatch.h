// Which of the byte kernels a run takes: the widest the processor has, or a
// narrower one that KIROMAN_KERNELS asks for (plain, sse2, avx2; a wider one
// than the processor has, or any other value, is not taken: the widest it
// has stays). Every kernel goes the way this one record says.
#pragma once

#include <cstdint>

// Ordered from narrow to wide.
enum class KernelPath : std::uint8_t {
    plain,  // no kernel, and no shortcut that stands on one: every row built cell by cell
    sse2,   // 16 bytes at a time (rows built with SSSE3 where the processor has it)
    avx2,   // 32 bytes at a time
};

struct Kernels {
    bool chosen = false;
    KernelPath widest = KernelPath::plain;  // what the processor has
    KernelPath path = KernelPath::plain;    // what the run takes
    bool ssse3 = false;                     // rows built 16 cells at a time on the sse2 path
};

// Filled in at the first use, which comes at start-up, before any byte is
// read: the question stands in loops run for every row.
extern Kernels kernels;
void choose_kernels();
inline KernelPath kernel_path()
{
    if (!kernels.chosen)
        choose_kernels();
    return kernels.path;
}
// The path rows are built on: the run's, but for the sse2 path on a
// processor without SSSE3, where rows are built cell by cell.
inline KernelPath row_kernel_path()
{
    const KernelPath path = kernel_path();
    return path == KernelPath::sse2 && !kernels.ssse3 ? KernelPath::plain : path;
}
// The one choice among a kernel's twins: the one of the path.
template <typename Kernel> inline Kernel kernel_of(KernelPath path, Kernel plain, Kernel sse2, Kernel avx2)
{
    switch (path) {
    case KernelPath::avx2:
        return avx2;
    case KernelPath::sse2:
        return sse2;
    case KernelPath::plain:
        break;
    }
    return plain;
}
template <typename Kernel> inline Kernel kernel_of_path(Kernel plain, Kernel sse2, Kernel avx2)
{
    return kernel_of(kernel_path(), plain, sse2, avx2);
}
// Whether the run takes the shortcuts the kernels make worth taking: lines
// taken in place, rows taken over from an earlier frame.
inline bool kernels_take_shortcuts()
{
    return kernel_path() != KernelPath::plain;
}
// Takes path, or the widest the processor has where that is narrower; for
// the tests, which run each path, and the fuzz targets, which hold the
// others to the plain one. Returns the path taken before.
KernelPath take_kernel_path(KernelPath path);
// The path a name stands for (plain, sse2, avx2); false for any other.
bool kernel_path_named(const char *name, KernelPath &path);
