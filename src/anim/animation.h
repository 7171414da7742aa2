// Every block of the depth map shown as a frame of an animation.
#pragma once

#include "base/run.h"

// True when the input ends right after an image row; other ends of the
// input end the run in the reader (base/ending.h), as its frames may.
[[nodiscard]] bool animate_frames(Run &run);
