// The map from the inputs the command line names, one block a frame in the
// order given: pictures, text art or listings to reveal.
#pragma once

#include "kiromap/bounds.h"
#include "kiromap/command_line.h"
#include "kiromap/depth_map.h"

namespace kiromap {

// The first failure stops the run; the map is then not to be written.
Failure make_map(const MapOptions &options, const Bounds &bounds, DepthMap &map);

}  // namespace kiromap
