#include "base/frame_pause.h"

#include "base/ending.h"
#include "console/keyboard.h"
#include "text/keys.h"
#include "console/pause.h"
#include "console/screen.h"

void pause_between_frames(Run &run, bool key_wanted, long milliseconds)
{
    if (key_wanted) {
        const int key = wait_key();
        if (key == no_key_run_halted)
            end_run_if_broken(run);
        if (key == enter_key)
            run.options.step_mode = 0;
    } else if (milliseconds > 0) {
        if (!pause_for(milliseconds))
            end_run_if_broken(run);
    }
}

void keep_frame_pace(Run &run)
{
    if (screen_is_a_terminal() && !run.options.step_mode && !pause_for(terminal_frame_pace))
        end_run_if_broken(run);
}

void frame_drawn(Run &run)
{
    if (screen_is_a_terminal())
        flush_screen();
    end_run_if_broken(run);
}
