// Ends of the run on input that cannot be used: a depth-map character that
// is not a digit, and a source that cannot be read.
#pragma once

#include "run/run.h"

// Restores the screen (not under /P), names frame, row and column (col is
// 0-based), closes the recording and ends the run with status 1.
[[noreturn]] void stop_on_data_error(Run &run, int col);
// The same way out, with the unreadable-source message instead.
[[noreturn]] void stop_on_read_error(Run &run);
