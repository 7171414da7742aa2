// The usage text and the version line, on the message screen.
#pragma once

void show_map_usage();
void show_map_version();
