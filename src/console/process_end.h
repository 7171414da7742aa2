// The one way out of the process. Every end of a run, which base/ending.h
// decides and the command's main is handed back, and every break come
// through here.
#pragma once

// Puts the screen and the terminal back and ends the process with the
// status, which is 1 when the screen could not be written whole.
[[noreturn]] void exit_run(int status);

// A break (an interrupt, hang-up or termination signal) only sets a flag
// (system/terminal.h); the reads and writes then give up, and the run takes
// it (take_pending_break) at its next wait or edge of a frame and ends here:
// the screen and terminal are put back, and the process ends by the signal's
// own default action.
[[noreturn]] void end_run_by_break(int signal_number);

// What exit_run does before the process goes, for a harness (a test, a
// fuzzer) that goes on: a companion's output not in place is abandoned, the
// screen settled and the terminal put back. Returns the status, 1 when the
// screen could not be written whole.
int put_console_back(int status);
// The same for a run that a break ended.
void put_console_back_at_break();
