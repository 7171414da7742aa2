// Putting a finished frame on the screen: the first frame whole, later ones
// as a frame marker and the rows that differ from the frame shown last.
#pragma once

#include "run/run.h"

// Cursor positions of the frame rows: entry i is "i+1;1H".
extern const char *const row_positions[frame_rows];

// Shows frame rows 0..row_count of the current buffer, pauses where asked,
// then resets the row state and switches buffers.
void present_frame(Run &run);
