// The usage text, on the message screen.
#pragma once

namespace kiromap {

void show_map_usage();

}  // namespace kiromap
