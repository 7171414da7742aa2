#include "console/run_exit.h"

#include "console/screen.h"
#include "console/terminal.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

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

void end_run(int status)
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
    if (signal_number == SIGTSTP) {
        leave_screen_for_stop();
        stop_until_continued();
        return_to_screen();
        return;
    }
    if (break_step) {
        BreakStep step = break_step;
        break_step = nullptr;
        step();
    }
    settle_screen();
    restore_terminal();
    if (exit_trap)
        exit_trap(128 + signal_number);
    // Ends the way the signal would have ended it, so the shell sees an
    // interrupted run.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    // Only if the signal did not end the process after all.
    // cppcheck-suppress unreachableCode
    _exit(128 + signal_number);
}
