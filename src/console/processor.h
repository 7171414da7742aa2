// What the processor offers beyond the baseline the build runs on, for the
// code that takes a wider way where it can (the default build runs on any
// x86-64).
#pragma once

// Asked at the first use, not in a constructor, which might come before the
// one that finds out what the processor has; the answer is kept, since the
// question stands in loops run for every row.
extern signed char processor_avx2;  // -1: not asked yet
bool ask_processor_avx2();
inline bool processor_has_avx2()
{
    return processor_avx2 > 0 || (processor_avx2 < 0 && ask_processor_avx2());
}
bool processor_has_ssse3();
