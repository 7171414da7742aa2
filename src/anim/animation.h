// Every block of the depth map shown as a frame of an animation: the loop
// that builds the blocks, and putting each finished frame on the screen,
// the first whole, later ones as a frame marker and the rows that differ
// from the frame shown last.
#pragma once

#include "base/run.h"

// Shows frame rows 0..row_count of the current buffer, pauses where asked,
// then resets the row state and switches buffers. Its waits and its edge
// may end the run (base/ending.h), and so may a watch of the frames
// (run.frame_watch) that wants no more.
[[nodiscard]] bool present_frame(Run &run);
// True when the input ends right after an image row; other ends of the
// input end the run in the reader (base/ending.h), as its frames may.
[[nodiscard]] bool animate_frames(Run &run);
