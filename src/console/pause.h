// A timed pause that uses no processor time while it waits.
#pragma once

// Flushes the screen, then sleeps for the given milliseconds (none for 0) on
// the run's clock (console/seams.h).
// False when a break (or a failed screen, console/screen.h: drawing_halted)
// cut the pause short: the caller ends the run.
bool pause_for(long milliseconds);
