#include "console/pause.h"

#include "console/screen.h"

#include <cerrno>
#include <ctime>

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
    if (milliseconds <= 0)
        return;
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
