#include "base/frame_pause.h"

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/pause.h"
#include "console/screen.h"

void pause_between_frames(RunOptions &options, bool key_wanted, long milliseconds)
{
    if (key_wanted) {
        if (wait_key() == enter_key)
            options.step_mode = 0;
    } else if (milliseconds > 0) {
        pause_for(milliseconds);
    }
}

void keep_frame_pace(const RunOptions &options)
{
    if (screen_is_a_terminal() && !options.step_mode)
        pause_for(terminal_frame_pace);
}

void frame_drawn()
{
    if (screen_is_a_terminal())
        flush_screen();
}
