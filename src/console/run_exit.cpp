#include "console/run_exit.h"

#include "console/screen.h"
#include "console/system.h"
#include "console/terminal.h"

#include <cstdlib>

static ExitTrap exit_trap = nullptr;
static BreakStep break_step = nullptr;
static BreakStep screen_failure_step = nullptr;
static bool ending = false;

bool run_is_ending()
{
    return ending;
}

void set_exit_trap(ExitTrap trap)
{
    exit_trap = trap;
}

void on_break(BreakStep step)
{
    break_step = step;
}

void on_screen_failure(BreakStep step)
{
    screen_failure_step = step;
}

void exit_run(int status)
{
    ending = true;
    settle_screen();
    restore_terminal();
    // A message or a help text that could not be written whole is a failed
    // run, as a map or a cast would be.
    if (status == 0 && screen_failed())
        status = 1;
    // A break that came with the last writes is not lost: the run ends by it.
    // (A harness runs on after the trap, with its breaks as they were.)
    int signal_number = exit_trap ? take_pending_break() : take_last_break();
    if (exit_trap) {
        ending = false;  // the harness runs the next run in this process
        exit_trap(signal_number ? 128 + signal_number : status);
    }
    if (signal_number)
        end_by_break(signal_number);
    std::exit(status);
}

void check_break()
{
    int signal_number = take_pending_break();
    if (signal_number == 0) {
        if (screen_failure_step && screen_failed()) {
            BreakStep step = screen_failure_step;
            screen_failure_step = nullptr;
            step();
        }
        return;
    }
    ending = true;
    if (break_step) {
        BreakStep step = break_step;
        break_step = nullptr;
        step();
    }
    settle_screen();
    restore_terminal();
    if (exit_trap) {
        ending = false;
        exit_trap(128 + signal_number);
    }
    end_by_break(signal_number);
}
