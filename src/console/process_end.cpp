#include "console/process_end.h"

#include "console/files.h"
#include "console/screen.h"
#include "system/system.h"
#include "system/terminal.h"

#include <cstdlib>

int put_console_back(int status)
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
    return status;
}

void put_console_back_at_break()
{
    abandon_output_file();
    settle_screen();
    restore_terminal();
}

void exit_run(int status)
{
    status = put_console_back(status);
    // A break that came with the last writes is not lost: the run ends by it.
    if (int signal_number = take_last_break())
        end_by_break(signal_number);
    std::exit(status);
}

void end_run_by_break(int signal_number)
{
    put_console_back_at_break();
    end_by_break(signal_number);
}
