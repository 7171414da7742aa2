// Building a row sixteen cells at a time with byte shuffles (SSSE3), where
// the processor has them; the same cells as cell by cell (synthesis.h).
#pragma once

#include "base/row_synth.h"

// How this processor can build rows so: none where the build is not for x86
// at all.
RowBlocks row_blocks_available();
// Cells 0..width-1 of the row of the digits (width of them, all digits, and
// readable for 16 bytes past each block of 16 begun), with the seed strip
// (10 cells) left of column 0, into cells, and a NUL after them. cells has
// room for width rounded up to 16, and one more.
void build_row_in_blocks(RowBlocks with, const char *digits, int width, const char *strip, char *cells);
