// The map onto standard output, or into the file -o names, in the system's
// text mode (every line feed as CR LF), in one go once the whole of it is
// made.
#pragma once

#include "console/files.h"
#include "kiromap/depth_map.h"

namespace kiromap {

// Makes the file -o names, beside its name until the map is written whole
// (console/files.h); from then on write_map writes into it.
OutputCreation create_map_file(const char *name);
// Whether every byte reached standard output and its close went well, or,
// for a file, whether the map is at its name whole; otherwise the file is
// gone and an old one at its name is kept.
bool write_map(const DepthMap &map);

}  // namespace kiromap
