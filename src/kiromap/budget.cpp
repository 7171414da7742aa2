#include "kiromap/budget.h"

namespace kiromap {

Fault take_frame(Budget &budget, long long pixels)
{
    if (budget.blocks >= budget.bounds.blocks)
        return Fault::too_many_blocks;
    if (pixels > budget.bounds.total_pixels - budget.pixels)
        return Fault::frames_too_large;
    ++budget.blocks;
    budget.pixels += pixels;
    return Fault::none;
}

}  // namespace kiromap
