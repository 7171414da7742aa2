// Playing a recording back (/V): its bytes go to the screen again, with a
// pause at every frame marker.
#pragma once

#include "base/run.h"

// Returns when the data ends.
void play_recording(Run &run);
