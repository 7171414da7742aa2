// How a run ends. Whoever meets an end calls end_run with it; each end is one
// row of the table in ending.cpp: whether the screen is restored, what is
// said, and the status. Every end closes the recording (a recording that
// could not be written whole makes the status 1) and the source, and every
// end makes the status 1 when the screen could not be written, which it then
// says on the error stream.
#pragma once

#include "base/run.h"

enum class RunEnd {
    completed,           // the run mode's work is done: 0
    input_ended,         // the input ran out while a line was sought: 0
    data_error,          // a character that is not a digit, at a column: 1
    read_error,          // the source could not be read: 1
    declined,            // the overwrite of the recording was declined: 1
    refused,             // a name cannot be used; its message is said: 1
    refused_with_usage,  // the command line cannot be used; its message is said: 1
    screen_failed,       // the screen cannot be written: 1
};

// Called once at the start of a run: from then on a screen that fails halts
// the drawing (console/screen.h), and the run ends as screen_failed where it
// looks for its end.
void prepare_run_end(Run &run);
// Where the run looks for its end (at its waits, at the edges of its frames,
// after each line read and each piece played): a break that came ends it by
// the break (the recording ended with what was drawn), a screen that failed
// as screen_failed. Otherwise it returns.
void end_run_if_broken(Run &run);

// column: for data_error, the 0-based column of the bad character. A break
// that came before is taken first, as end_run_if_broken takes it.
[[noreturn]] void end_run(Run &run, RunEnd end, int column = 0);
