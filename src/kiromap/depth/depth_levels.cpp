/*
 * Maps nearness bytes to depth digits through a table of 256 entries, filled once per call, so
 * that each cell costs one lookup.
 */
#include "kiromap/depth/depth_levels.h"

#include <cmath>

namespace kiromap {

int level_count(const DepthRange &range)
{
    return range.levels ? range.levels : range.nearest - range.farthest + 1;
}

Grid depth_digits(const Grid &nearness, const DepthRange &range)
{
    const int levels = level_count(range);
    const int span = range.nearest - range.farthest;
    unsigned char digit_of[256];
    for (int v = 0; v < 256; ++v) {
        int step = v * levels / 256;
        // With digits 0 to 9 in 3 levels, 128 is step 1: 4.5, rounded to 5.
        digit_of[v] = static_cast<unsigned char>(range.farthest + std::lround(static_cast<double>(step) * span / (levels - 1)));
    }
    Grid digits = nearness;
    for (unsigned char &cell : digits.cells)
        cell = digit_of[cell];
    return digits;
}

}  // namespace kiromap
