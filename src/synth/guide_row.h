// Row 0 of every frame, built as stereogram/guide_row.h shapes it.
#pragma once

#include "base/frame_store.h"

// Builds row 0 of the current buffer from the width of the row read (128
// readable bytes; a line feed among them, the line buffer's sentinel at the
// latest).
void build_guide_row(FrameStore &frames, const char *line);
