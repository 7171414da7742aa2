#include "kiromap/progress.h"

#include "console/screen.h"
#include "kiromap/messages.h"
#include "system/system.h"

namespace kiromap {

namespace {

// The line is drawn at most this often (milliseconds), and at the last
// frame, so that drawing it costs next to nothing.
constexpr long redraw_every = 100;

}  // namespace

Progress start_progress()
{
    Progress progress;
    progress.shown = screen_is_a_terminal();
    progress.started = milliseconds_now();
    return progress;
}

void show_progress(Progress &progress, int done, int total)
{
    if (!progress.shown)
        return;
    const long now = milliseconds_now();
    if (progress.last_shown >= 0 && now - progress.last_shown < redraw_every && done != total)
        return;
    progress.last_shown = now;
    const int seconds = static_cast<int>((now - progress.started) / 1000);
    if (total > 0)
        show_message_in_place(msg_map_video_progress, done, total, seconds / 60, seconds % 60 / 10, seconds % 10);
    else
        show_message_in_place(msg_map_video_progress_open, done, seconds / 60, seconds % 60 / 10, seconds % 10);
    flush_screen();
    progress.drawn = true;
}

void clear_progress(Progress &progress)
{
    if (!progress.drawn)
        return;
    clear_message_in_place();
    flush_screen();
    progress.drawn = false;
}

}  // namespace kiromap
