#include "library/stereograms.h"

#include "library/command_line.h"
#include "library/run_modes.h"

// Apart from the stereograms made in memory, so that the command's binary
// links nothing of theirs: their sinks' classes bring the C++ runtime.
Outcome run_kiroman(Run &run, int argc, const char *const *argv)
{
    return run_command(run, argc, argv, open_named_source);
}
