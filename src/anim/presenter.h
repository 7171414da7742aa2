// Putting a finished frame on the screen: the first frame whole, later ones
// as a frame marker and the rows that differ from the frame shown last.
#pragma once

#include "base/run.h"

// Shows frame rows 0..row_count of the current buffer, pauses where asked,
// then resets the row state and switches buffers. Its waits and its edge
// may end the run (base/ending.h), and so may a watch of the frames
// (run.frame_watch) that wants no more.
[[nodiscard]] bool present_frame(Run &run);
