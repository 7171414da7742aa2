// The message for what stopped a run, on the message screen.
#pragma once

#include "kiromap/bounds.h"
#include "kiromap/command_line.h"
#include "kiromap/fault.h"

namespace kiromap {

void show_command_line_fault(const CommandLine &line);
void show_failure(const Failure &failure, const Bounds &bounds);

}  // namespace kiromap
