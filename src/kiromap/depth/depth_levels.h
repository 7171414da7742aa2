// Nearness made depth digits: the range of digits used and the steps
// between them.
#pragma once

#include "kiromap/depth/grid.h"

namespace kiromap {

// Fewer than two steps would be no depth at all.
constexpr int least_levels = 2;

struct DepthRange {
    int nearest = 2;  // the digit of white (or of black, inverted)
    int farthest = 0;  // the far plane
    int levels = 0;    // steps from far to near; 0: every digit of the range
};

int level_count(const DepthRange &range);
// Nearness 0..255 to digits: the nearness is cut into level_count equal
// steps, and the steps are spread evenly over the range's digits.
Grid depth_digits(const Grid &nearness, const DepthRange &range);

}  // namespace kiromap
