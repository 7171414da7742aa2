// The recording (/S): everything drawn, byte for byte in text mode, ended by
// one byte 0x1A.
#pragma once

#include "run/run.h"

// Derives the recording name, refuses a source that looks like a recording,
// asks before overwriting, creates the file and attaches it to emit. Every
// refusal ends the run with status 1 before anything is drawn.
void open_recording(Run &run);
// Ends the recording with 0x1A and closes it; nothing without a recording.
// A recording that could not be written whole ends the run with status 1.
void close_recording(Run &run);
