// The message for what stopped a run, on the message screen.
#pragma once

#include "kiromap/command_line.h"
#include "kiromap/input/bounds.h"
#include "kiromap/make_map.h"
#include "results/outcome.h"

namespace kiromap {

void show_command_line_fault(const CommandLine &line);
// Verbose, the library's own reason follows on a line of its own.
void show_failure(const Failure &failure, const Bounds &bounds, bool verbose);
// What the user is told of a map written: a picture that gave next to
// nothing, with what to try.
void show_notes(const MapNotes &notes, const MapOptions &options);

}  // namespace kiromap
