// The one way out of the process. Every end of a run, which base/run_end.h
// decides, and every break come through here.
#pragma once

// Puts the screen and the terminal back and ends the process with the
// status, which is 1 when the screen could not be written whole.
[[noreturn]] void exit_run(int status);

// A break (an interrupt, hang-up or termination signal) only sets a flag;
// the run takes it at the next drawing, pause, key wait, read or write: the
// step set with on_break runs (the run's own end of a break), the screen and
// terminal are put back, and the process ends by the signal's own default
// action. A screen that can no longer be written stops the run here too,
// through the step set with on_screen_failure.
void check_break();
using BreakStep = void (*)();
void on_break(BreakStep step);
void on_screen_failure(BreakStep step);
// From a break taken or the exit on: what is still written out is not
// waited for long (console/text_output.h).
bool run_is_ending();

// A harness (a test, a fuzzer) may take over the end of the run: the trap is
// called with the status (128 + the signal for a break) instead of ending the
// process, and must not return (it throws or jumps back into the harness).
using ExitTrap = void (*)(int status);
void set_exit_trap(ExitTrap trap);
