#include "console/pause.h"

#include "console/screen.h"
#include "console/seams.h"

bool pause_for(long milliseconds)
{
    flush_screen();
    // The sleep uses no processor time; another signal's wake-up sleeps on.
    Clock &clock = *seams.clock;
    long deadline = clock.now() + milliseconds;
    for (long left = milliseconds; left > 0; left = deadline - clock.now()) {
        clock.sleep(left);
        if (drawing_halted())
            return false;
        refresh_screen();
    }
    return true;
}
