// The command line: up to four single-letter options ("/" or "-", any case)
// and one file name.
#pragma once

#include "base/run.h"

// Fills run.options and run.source_name; every error ends the run with
// status 1 after its message and the usage text (base/ending.h).
[[nodiscard]] bool parse_command_line(Run &run, int argc, const char *const *argv);
// Opens run.source_name as the source; a missing or unreadable file ends the
// run with status 1.
[[nodiscard]] bool open_named_source(Run &run);
