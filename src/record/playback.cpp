#include "record/playback.h"

#include "console/keyboard.h"
#include "console/pause.h"
#include "console/screen.h"
#include "synth/source_reader.h"

constexpr int enter = 13;
constexpr long milliseconds_per_delay_step = 100;

void play_recording(Run &run)
{
    bool paused_once = false;
    for (;;) {
        read_line(run);
        // A frame marker is "\x1b[1;1H\n", with its line feed at byte 6. The
        // buffer is never cleared, so a short line leaves byte 6 as an
        // earlier, longer read left it: that is tested as it stands.
        if (run.line.text[6] == '\n') {
            if (run.options.step_mode || !paused_once) {
                if (wait_key() == enter)
                    run.options.step_mode = 0;
                paused_once = true;
            } else if (run.options.view_delay > 0) {
                pause_for(run.options.view_delay * milliseconds_per_delay_step);
            }
        }
        if (run.source.at_end)
            return;
        show_text(run.line.text);
    }
}
