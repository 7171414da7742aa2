// The recording (/S): everything drawn, byte for byte in text mode, ended by
// the text-mode end of the data. Every end of the run closes it
// (base/ending.h).
#pragma once

#include "base/run.h"

// Derives the recording name, refuses a source that looks like a recording,
// asks before overwriting, creates the file and attaches it to emit; a run
// given a sink for it (run.recording_target) has the recording go there
// instead of a file. Every
// refusal ends the run with status 1 before anything is drawn
// (base/ending.h).
[[nodiscard]] bool open_recording(Run &run);
