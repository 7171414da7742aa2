// The one way out of the process. Every end of a run, which base/run_end.h
// decides, and every break come through here.
#pragma once

// Puts the screen and the terminal back and ends the process with the status.
[[noreturn]] void exit_run(int status);

// A break (an interrupt, hang-up or termination signal) only sets a flag;
// the run takes it at the next drawing, pause or key wait: the step set with
// on_break runs (the run's own end of a break), the screen and terminal are
// put back, and the process ends by the signal's own default action.
void check_break();
using BreakStep = void (*)();
void on_break(BreakStep step);

// A harness (a test, a fuzzer) may take over the end of the run: the trap is
// called with the status (128 + the signal for a break) instead of ending the
// process, and must not return (it throws or jumps back into the harness).
using ExitTrap = void (*)(int status);
void set_exit_trap(ExitTrap trap);
