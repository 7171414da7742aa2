// The map onto standard output, or into the file -o names, in the system's
// text mode (every line feed as CR LF), in one go once the whole of it is
// made.
#pragma once

#include "console/files.h"
#include "kiromap/depth/depth_map.h"

#include <vector>

namespace kiromap {

// Whether the file at the output's name, its links followed, is one of the
// named inputs, which the map would take the place of. Standard input is not
// looked at.
bool names_an_input(const char *output, const std::vector<const char *> &names);
// Makes the file -o names, beside its name until the map is written whole
// (console/files.h); from then on write_map writes into it.
OutputCreation create_map_file(const char *name);
// Whether every byte reached standard output and its close went well, or,
// for a file, whether the map is at its name whole; otherwise the file is
// gone and an old one at its name is kept.
bool write_map(const DepthMap &map);

}  // namespace kiromap
