#include "console/pause.h"

#include "console/console.h"
#include "console/screen.h"
#include "system/system.h"
#include "system/terminal.h"

void set_pause_trap(PauseTrap trap)
{
    console.pause_trap = trap;
}

bool pause_for(long milliseconds)
{
    flush_screen();
    if (console.pause_trap) {
        console.pause_trap(milliseconds);
        return true;
    }
    // The sleep uses no processor time; another signal's wake-up sleeps on.
    long deadline = milliseconds_now() + milliseconds;
    for (long left = milliseconds; left > 0; left = deadline - milliseconds_now()) {
        await_time_or_break(left);
        if (drawing_halted())
            return false;
        refresh_screen();
    }
    return true;
}
