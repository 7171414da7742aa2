#include "console/run_exit.h"

#include "console/screen.h"
#include "console/system.h"
#include "console/terminal.h"

#include <cstdlib>

static ExitTrap exit_trap = nullptr;
static BreakStep break_step = nullptr;

void set_exit_trap(ExitTrap trap)
{
    exit_trap = trap;
}

void on_break(BreakStep step)
{
    break_step = step;
}

void exit_run(int status)
{
    settle_screen();
    restore_terminal();
    if (exit_trap)
        exit_trap(status);
    std::exit(status);
}

void check_break()
{
    int signal_number = take_pending_break();
    if (signal_number == 0)
        return;
    if (break_step) {
        BreakStep step = break_step;
        break_step = nullptr;
        step();
    }
    settle_screen();
    restore_terminal();
    if (exit_trap)
        exit_trap(128 + signal_number);
    end_by_break(signal_number);
}
