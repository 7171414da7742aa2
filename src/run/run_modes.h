// A whole run of the tool: parse, open, act by the run mode, close. Every
// way out goes through end_run.
#pragma once

#include "base/run.h"

[[noreturn]] void run_tool(Run &run, int argc, const char *const *argv);
