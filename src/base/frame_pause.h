// The pause between two frames, the same in an animation and in playback.
#pragma once

#include "base/run.h"
#include "stereogram/view_delay.h"

// A terminal shows every frame of an animation after the first for at least
// the pace of /V9, so that the animation can be seen at all; a file or a
// pipe gets the frames as fast as they are made.
constexpr long terminal_frame_pace = milliseconds_per_delay_step;

// Each of these is a wait or an edge of a frame, where the run takes a break
// that came (base/ending.h: run_goes_on), and so may end the run: false.

// A key when one is wanted: Enter then ends the stepping (/K) for the rest
// of the run. Otherwise a sleep of the milliseconds given (none for 0).
[[nodiscard]] bool pause_between_frames(Run &run, bool key_wanted, long milliseconds);
// Before a later frame of an animation is drawn: on a terminal, unless the
// frames are stepped by key, the frame before stands for the pace.
[[nodiscard]] bool keep_frame_pace(Run &run);
// After a frame is drawn: on a terminal it goes out at once, however slowly
// the next one comes.
[[nodiscard]] bool frame_drawn(Run &run);
