// The pause between two frames, the same in an animation and in playback.
#pragma once

#include "base/run_options.h"

// A step of the speed's delay (RunOptions::view_delay): /V1 waits nine of
// them between frames, /V9 one.
constexpr long milliseconds_per_delay_step = 100;

// A key when one is wanted: Enter then ends the stepping (/K) for the rest
// of the run. Otherwise a sleep of the milliseconds given (none for 0).
void pause_between_frames(RunOptions &options, bool key_wanted, long milliseconds);
