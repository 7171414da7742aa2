// The one way out of a run. Every end, an error, the end of the input or a
// completed run, comes through here.
#pragma once

// Flushes the screen and ends the process with the status.
[[noreturn]] void end_run(int status);

// A harness (a test, a fuzzer) may take over the end of the run: the trap is
// called with the status instead of ending the process, and must not return
// (it throws or jumps back into the harness).
using ExitTrap = void (*)(int status);
void set_exit_trap(ExitTrap trap);
