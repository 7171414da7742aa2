#include "base/frame_pause.h"

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/pause.h"

void pause_between_frames(RunOptions &options, bool key_wanted, long milliseconds)
{
    if (key_wanted) {
        if (wait_key() == enter_key)
            options.step_mode = 0;
    } else if (milliseconds > 0) {
        pause_for(milliseconds);
    }
}
