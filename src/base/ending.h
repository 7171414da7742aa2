// How a run ends. Whoever meets an end decides it there and returns at once
// (end_run), as every caller above it does, up to the top of the run, which
// takes it (take_end). Each end is one row of the table in ending.cpp:
// whether the screen is restored, what is said, and the status. Every end
// closes the recording (a recording that could not be written whole makes
// the status 1) and the source, and every end makes the status 1 when the
// screen could not be written, which it then says on the error stream.
//
// The screen of an animated run is set up here too, beside its restore: the
// mode's work restores it once its frames are done, an end whose row says so
// restores it on the way out.
//
// A step of the run that can meet its end returns [[nodiscard]] bool: true
// while the run goes on, false once the end is noted in run.end_met.
#pragma once

#include "base/run.h"
#include "results/outcome.h"

// Clears the screen and hides the cursor.
void begin_screen();
// Moves the cursor from where the last written row left it to the line
// below that frame's image, and shows the cursor again. rows_below is the
// run's (base/run.h).
void restore_screen(int rows_below);

// Called once at the start of a run: from then on a screen that fails halts
// the drawing (console/screen.h), and the run ends as screen_failed where it
// looks for its end.
void prepare_run_end(Run &run);
// Where the run looks for its end (at its waits, at the edges of its frames,
// after each line read and each piece played): a break that came ends it by
// the break (the recording ended with what was drawn), a screen that failed
// as screen_failed; then false. Otherwise true: the run goes on.
[[nodiscard]] bool run_goes_on(Run &run);

// Notes the end met and returns false. column: for data_error, the 0-based
// column of the bad character. A break that came before is taken first, as
// run_goes_on takes it, and a screen that failed before makes the end
// screen_failed.
[[nodiscard]] bool end_run(Run &run, RunEnd end, int column = 0);

// At the top of the run: the end noted (completed when none was) restores
// the screen, says its messages and closes the recording and the source.
// The outcome is what the command ends with; nothing here ends the process.
Outcome take_end(Run &run);
