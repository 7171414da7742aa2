// The usage text and the version line, on the message screen.
#pragma once

namespace kiromap {

void show_map_usage();
void show_map_version();

}  // namespace kiromap
