/*
 * Counts blocks and pixels against the run's bounds. Each function checks before it adds, so a
 * refusal leaves the budget as it was and the totals stay within the bounds, given sizes and
 * counts that are not negative.
 */
#include "kiromap/input/budget.h"

namespace kiromap {

Failed take_block(Budget &budget, long long pixels)
{
    // Both checks come before either total changes, so a frame refused for its pixels does not use
    // up a block.
    if (budget.blocks >= budget.bounds.blocks)
        return Failed::too_many_blocks;
    // Compared with what is left rather than by adding first, so a huge pixel count cannot
    // overflow the sum.
    if (pixels > budget.bounds.total_pixels - budget.pixels)
        return Failed::frames_too_large;
    ++budget.blocks;
    budget.pixels += pixels;
    return Failed::nothing;
}

Failed take_pixels(Budget &budget, long long pixels)
{
    if (pixels > budget.bounds.total_pixels - budget.pixels)
        return Failed::frames_too_large;
    budget.pixels += pixels;
    return Failed::nothing;
}

Failed take_blocks(Budget &budget, long long count)
{
    if (count > budget.bounds.blocks - budget.blocks)
        return Failed::too_many_blocks;
    // The cast loses nothing, as count is at most what is left of an int bound. With 2990 of 3000
    // blocks taken, 10 more pass and 11 are refused.
    budget.blocks += static_cast<int>(count);
    return Failed::nothing;
}

}  // namespace kiromap
