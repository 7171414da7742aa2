#include "anim/animation.h"

#include "stereogram/drawn_bytes.h"
#include "base/frame_pause.h"
#include "base/line_reader.h"
#include "messages/messages.h"
#include "base/ending.h"
#include "console/emit.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "kernels/row_scan.h"
#include "synth/guide_row.h"
#include "synth/source_reader.h"
#include "synth/synthesis.h"

#include <cstring>

// A positioned row: the position's sequence put together here, the row
// after it as it stands.
static void write_row(Run &run, int row, int image_rows, std::size_t cells_size)
{
    char position[sizeof row_position_lead - 1 + 5];
    const std::size_t lead_size = sizeof row_position_lead - 1;
    const std::size_t position_size = row < 9 ? 4 : 5;  // "1;1H" to "9;1H", then "10;1H" on
    std::memcpy(position, row_position_lead, lead_size);
    std::memcpy(position + lead_size, row_positions[row], position_size);
    emit_line(position, lead_size + position_size, current_row(run.frames, row), cells_size);
    run.rows_below = static_cast<std::int16_t>(image_rows - 1 - row);
}

// A frame of n image rows needs its widest row's columns and n + 2 lines:
// the guide row, the rows, and the line below them. Before the first that
// the terminal cannot hold, the user is told so and may make room; the
// frame is then drawn cut to the terminal. On the screen only.
static bool make_room(Run &run, int n)
{
    if (run.told_screen_too_small || !screen_is_a_terminal())
        return true;
    std::size_t widest = 0;
    for (int i = 0; i <= n; ++i)
        widest = run.frames.row_size[i] > widest ? run.frames.row_size[i] : widest;
    const int columns = static_cast<int>(widest);
    const int lines = n + 2;
    if (screen_fits(columns, lines))
        return true;
    run.told_screen_too_small = true;
    show_message(msg_screen_too_small, columns, lines);
    if (!wait_for_key_or_room(columns, lines) && !run_goes_on(run))
        return false;
    show_text(clear_screen, sizeof clear_screen - 1);
    return true;
}

bool present_frame(Run &run)
{
    FrameStore &frames = run.frames;
    int n = frames.row_count;
    const bool first_frame = frames.frame_number == 0;
    if (!make_room(run, n))
        return false;
    bool redrawn[max_image_rows + 1];
    if (first_frame) {
        for (int i = 0; i <= n; ++i) {
            write_row(run, i, n, frames.row_size[i]);
            redrawn[i] = true;
        }
    } else {
        if (!keep_frame_pace(run))
            return false;
        emit_text(frame_marker, sizeof frame_marker - 1);
        const int shown = 1 - frames.current_buffer;
        for (int i = 0; i <= n; ++i) {
            // Up to the NUL of the new row only: a new row that is a prefix
            // of the old one counts as unchanged and leaves the old tail on
            // the screen. The old buffer is read as it stands, stale rows
            // included.
            const int length = frames.row_size[i];
            redrawn[i] = !frames.same_as_shown[i] &&
                         first_difference(current_row(frames, i), frames.buffer[shown][i]) < length;
            if (redrawn[i])
                write_row(run, i, n, static_cast<std::size_t>(length));
        }
    }
    if (run.frame_watch.take && !run.frame_watch.take(run.frame_watch.context, frames, redrawn))
        return end_run(run, RunEnd::completed);
    // The first frame always waits for a key; later ones only while stepping.
    if (!frame_drawn(run) || !pause_between_frames(run, run.options.step_mode || first_frame, 0))
        return false;
    begin_frame_rows(frames, run.synth);
    count_frame(frames);
    frames.current_buffer = static_cast<std::int16_t>(1 - frames.current_buffer);
    return true;
}

bool animate_frames(Run &run)
{
    FrameStore &frames = run.frames;
    if (!next_image_line(run))
        return false;
    for (;;) {
        if (frames.row_count == 0)
            build_guide_row(frames, line_text(run));
        if (!compose_row(run))
            return false;
        finish_row(frames, run.synth);
        if (!read_row_line(run))
            return false;
        if (run.source.at_end)
            return present_frame(run);
        if (line_text(run)[0] == '\n') {
            if (!present_frame(run) || !next_image_line(run))
                return false;
        } else if (frames.row_count == max_image_rows) {
            // The block's rows past the 39th are skipped, by reads that go
            // on from the line buffer.
            keep_line(run);
            if (!present_frame(run) || !skip_rest_of_block(run) || !next_image_line(run))
                return false;
        }
    }
}
