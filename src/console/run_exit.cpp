#include "console/run_exit.h"

#include "console/screen.h"

#include <cstdlib>

static ExitTrap exit_trap = nullptr;

void set_exit_trap(ExitTrap trap)
{
    exit_trap = trap;
}

void end_run(int status)
{
    flush_screen();
    if (exit_trap)
        exit_trap(status);
    std::exit(status);
}
