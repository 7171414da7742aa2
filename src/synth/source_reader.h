// Reading the depth map line by line and walking its blocks. Blank lines
// separate blocks; a block has at most 39 rows.
#pragma once

#include "run/run.h"

// One read of up to 126 characters, through the next line feed. At the end
// of the data nothing is stored and the buffer keeps its earlier text; the
// end-of-input indicator (run.source.at_end) tells. A read error ends the run.
void read_line(Run &run);
// Leaves the first line of the next block in the line buffer; the end of the
// input here ends the run with status 0.
void next_image_line(Run &run);
// Reads up to and including the next blank line.
void skip_rest_of_block(Run &run);
