#include "base/frame_pause.h"

#include "base/ending.h"
#include "console/keyboard.h"
#include "text/keys.h"
#include "console/pause.h"
#include "console/screen.h"

bool pause_between_frames(Run &run, bool key_wanted, long milliseconds)
{
    if (key_wanted) {
        const int key = wait_key();
        if (key == no_key_run_halted && !run_goes_on(run))
            return false;
        if (key == enter_key)
            run.options.step_mode = 0;
    } else if (milliseconds > 0) {
        if (!pause_for(milliseconds))
            return run_goes_on(run);
    }
    return true;
}

bool keep_frame_pace(Run &run)
{
    if (screen_is_a_terminal() && !run.options.step_mode && !pause_for(terminal_frame_pace))
        return run_goes_on(run);
    return true;
}

bool frame_drawn(Run &run)
{
    if (screen_is_a_terminal())
        flush_screen();
    return run_goes_on(run);
}
