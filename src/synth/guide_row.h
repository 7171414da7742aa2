// Row 0 of every frame: two asterisks nine columns apart, centred over the
// block's first row, for the eyes to fuse.
#pragma once

#include "base/frame_store.h"
#include "base/line_buffer.h"

// Builds row 0 of the current buffer from the width of the row in the line
// buffer.
void build_guide_row(FrameStore &frames, const LineBuffer &line);
