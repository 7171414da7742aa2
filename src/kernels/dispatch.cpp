#include "kernels/dispatch.h"

#include <cstdlib>
#include <cstring>

Kernels kernels;

bool kernel_path_named(const char *name, KernelPath &path)
{
    static const struct {
        const char *name;
        KernelPath path;
    } names[] = {{"plain", KernelPath::plain}, {"sse2", KernelPath::sse2}, {"avx2", KernelPath::avx2}};
    for (const auto &n : names) {
        if (std::strcmp(name, n.name) == 0) {
            path = n.path;
            return true;
        }
    }
    return false;
}

void choose_kernels()
{
#if defined(__x86_64__) || defined(__i386__)
    // Every x86-64 has SSE2; a 32-bit build has it where the compiler
    // targets it.
#if defined(__SSE2__)
    kernels.widest = __builtin_cpu_supports("avx2") ? KernelPath::avx2 : KernelPath::sse2;
#else
    kernels.widest = KernelPath::plain;
#endif
    kernels.ssse3 = __builtin_cpu_supports("ssse3");
#else
    kernels.widest = KernelPath::plain;
    kernels.ssse3 = false;
#endif
    kernels.path = kernels.widest;
    kernels.chosen = true;
    // A value the run cannot take asks for nothing: the variable tunes the
    // run, and a command does not fail on it.
    const char *asked = std::getenv("KIROMAN_KERNELS");
    KernelPath path;
    if (asked && kernel_path_named(asked, path) && path < kernels.widest)
        kernels.path = path;
}

KernelPath take_kernel_path(KernelPath path)
{
    const KernelPath before = kernel_path();
    kernels.path = path < kernels.widest ? path : kernels.widest;
    return before;
}
