#include "console/process_end.h"

#include "console/console.h"
#include "console/files.h"
#include "console/screen.h"
#include "system/system.h"
#include "system/terminal.h"

#include <cstdlib>

void set_exit_trap(ExitTrap trap)
{
    console.exit_trap = trap;
}

void exit_run(int status)
{
    // A companion's output that the run did not put in place is not left
    // behind.
    abandon_output_file();
    settle_screen();
    restore_terminal();
    // A message or a help text that could not be written whole is a failed
    // run, as a map or a cast would be.
    if (status == 0 && screen_failed())
        status = 1;
    // A break that came with the last writes is not lost: the run ends by it.
    // (A harness runs on after the trap, with its breaks as they were.)
    int signal_number = console.exit_trap ? take_pending_break() : take_last_break();
    if (console.exit_trap)
        console.exit_trap(signal_number ? 128 + signal_number : status);
    if (signal_number)
        end_by_break(signal_number);
    std::exit(status);
}

void end_run_by_break(int signal_number)
{
    abandon_output_file();
    settle_screen();
    restore_terminal();
    if (console.exit_trap)
        console.exit_trap(128 + signal_number);
    end_by_break(signal_number);
}
