// The one way out of a run. Every end, an error, the end of the input, a
// completed run or a break, comes through here.
#pragma once

// Puts the screen and the terminal back and ends the process with the status.
[[noreturn]] void end_run(int status);

// A break (an interrupt, hang-up or termination signal) only sets a flag;
// the run takes it at the next drawing, pause or key wait: the step set with
// on_break runs (the recording is ended), the screen and terminal are put
// back, and the process ends by the signal's own default action.
void check_break();
using BreakStep = void (*)();
void on_break(BreakStep step);

// A harness (a test, a fuzzer) may take over the end of the run: the trap is
// called with the status (128 + the signal for a break) instead of ending the
// process, and must not return (it throws or jumps back into the harness).
using ExitTrap = void (*)(int status);
void set_exit_trap(ExitTrap trap);
