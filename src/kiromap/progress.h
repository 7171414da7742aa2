// How far the reading of a clip has come, on a line of the message screen
// that is drawn again in place, and cleared at the end: only when the
// messages go to a terminal, where someone waits for them.
#pragma once

namespace kiromap {

struct Progress {
    bool shown = false;  // whether the messages go to a terminal
    long started = 0;    // milliseconds
    long last_shown = -1;
    bool drawn = false;
};

Progress start_progress();
// done frames of total (0 while the total is not known).
void show_progress(Progress &progress, int done, int total);
void clear_progress(Progress &progress);

}  // namespace kiromap
