// Every block of the depth map shown as a frame of an animation.
#pragma once

#include "base/run.h"

// Returns when the input ends right after an image row; other ends of the
// input end the run in the reader.
void animate_frames(Run &run);
