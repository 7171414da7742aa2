// Walking the blocks of the depth map. Blank lines separate blocks; a block
// has at most 39 rows. The lines are read with read_line (base/line_reader.h).
#pragma once

#include "base/run.h"

// Leaves the first line of the next block in the line buffer; the end of the
// input here ends the run with status 0 (base/ending.h), as read_line may.
[[nodiscard]] bool next_image_line(Run &run);
// Reads up to and including the next blank line; ends the run as
// next_image_line.
[[nodiscard]] bool skip_rest_of_block(Run &run);
