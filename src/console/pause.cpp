#include "console/pause.h"

#include "console/run_exit.h"
#include "console/screen.h"
#include "console/terminal.h"

#include <ctime>

static PauseTrap pause_trap = nullptr;

void set_pause_trap(PauseTrap trap)
{
    pause_trap = trap;
}

static long milliseconds_now()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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
    }
}
