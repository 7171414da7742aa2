// A grid brought to another size by area averaging: each cell is the mean
// of the part of the source it covers, so an edge stays where it was and no
// value beyond those around it is made up.
#pragma once

#include "kiromap/depth/grid.h"

namespace kiromap {

Grid scale_grid(const Grid &source, int width, int height);

}  // namespace kiromap
