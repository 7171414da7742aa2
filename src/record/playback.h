// Playing a recording back (/V): its bytes go to the screen again, with a
// pause at every frame marker.
#pragma once

#include "base/run.h"

// True when the data ends; a read error, a break or a failed screen ends
// the run instead (base/ending.h).
[[nodiscard]] bool play_recording(Run &run);
