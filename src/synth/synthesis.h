// Turning the digits of a depth-map row into stereogram cells. Each cell
// copies the cell one period to its left, the period being 10 minus the
// digit; a drop in depth takes a fresh character from the dot cycle. Last,
// the plain listing of the first block (/P), the rows put out as they are
// built.
#pragma once

#include "base/run.h"

// Once before anything is built: the dot cycle and the first seed strip.
void start_row_builder(RowSynth &synth);
// Puts the strip of seed_group in place, then moves seed_group on.
void refresh_seed_strip(RowSynth &synth);
// Returns the stereogram character for the digit c (the working row's next
// cell) and moves the row state on.
char synthesize_cell(RowSynth &synth, unsigned char c);
// Builds image row row_count + 1 of the current buffer from the line read,
// one cell per digit up to the line feed; a row of the same digits as the
// same row of the other buffer is copied from there. A byte that is not a
// digit ends the run with the data-error message naming its column
// (base/ending.h). The row state it leaves is for finish_row to reset.
[[nodiscard]] bool compose_row(Run &run);
// After every composed row: the next row starts from the next seed strip.
void finish_row(FrameStore &frames, RowSynth &synth);
// Before the rows of every frame after the first: the first row's strip
// again, and no rows yet.
void begin_frame_rows(FrameStore &frames, RowSynth &synth);
// The first block listed plain (/P): the guide row and the image rows as
// lines, with no escape sequences. Ends the run where a read or a row meets
// its end (base/ending.h).
[[nodiscard]] bool list_first_frame(Run &run);
