// A kernel path taken for a test's scope, and the one before put back
// however the test leaves it.
#pragma once

#include "kernels/dispatch.h"

class KernelPathTaken {
public:
    explicit KernelPathTaken(KernelPath path) : before_(take_kernel_path(path)) {}
    ~KernelPathTaken() { take_kernel_path(before_); }
    KernelPathTaken(const KernelPathTaken &) = delete;
    KernelPathTaken &operator=(const KernelPathTaken &) = delete;

private:
    KernelPath before_;
};

// Every path this processor has, widest first.
inline constexpr KernelPath kernel_paths[] = {KernelPath::avx2, KernelPath::sse2, KernelPath::plain};
inline bool processor_has(KernelPath path)
{
    kernel_path();
    return path <= kernels.widest;
}
