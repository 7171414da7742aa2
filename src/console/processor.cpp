#include "console/processor.h"

signed char processor_avx2 = -1;

bool ask_processor_avx2()
{
#if defined(__x86_64__) || defined(__i386__)
    processor_avx2 = __builtin_cpu_supports("avx2") ? 1 : 0;
    return processor_avx2 > 0;
#else
    processor_avx2 = 0;
    return false;
#endif
}

bool processor_has_ssse3()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}
