// The one way out of the process. Every end of a run, which base/ending.h
// decides, and every break come through here.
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

// A harness (a test, a fuzzer) may take over the end of the run: the trap is
// called with the status (128 + the signal for a break) instead of ending the
// process, and must not return (it throws or jumps back into the harness).
using ExitTrap = void (*)(int status);
void set_exit_trap(ExitTrap trap);
