// The map onto standard output, in the system's text mode (every line feed
// as CR LF), in one go once the whole of it is made.
#pragma once

#include "kiromap/depth_map.h"

namespace kiromap {

// Whether every byte reached standard output and its close went well.
bool write_map(const DepthMap &map);

}  // namespace kiromap
