// A whole run of the command: the command line taken, the source opened,
// the run mode's work done, and the run's end taken (base/ending.h).
#pragma once

#include "base/run.h"
#include "results/outcome.h"

// open puts the source in place once the command line is taken (the file
// it names, or a map its caller attached before), or ends the run.
Outcome run_command(Run &run, int argc, const char *const *argv, bool (*open)(Run &));
