#include "console/pause.h"

#include "console/run_exit.h"
#include "console/screen.h"
#include "console/system.h"
#include "console/terminal.h"

static PauseTrap pause_trap = nullptr;

void set_pause_trap(PauseTrap trap)
{
    pause_trap = trap;
}

void pause_for(long milliseconds)
{
    flush_screen();
    if (pause_trap) {
        pause_trap(milliseconds);
        return;
    }
    // The sleep uses no processor time; another signal's wake-up sleeps on.
    long deadline = milliseconds_now() + milliseconds;
    for (long left = milliseconds; left > 0; left = deadline - milliseconds_now()) {
        await_time_or_break(left);
        check_break();
        refresh_screen();
    }
}
