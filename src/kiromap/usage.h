// The usage text, on the message screen.
#pragma once

void show_map_usage();
