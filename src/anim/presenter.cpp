#include "anim/presenter.h"

#include "console/emit.h"
#include "console/keyboard.h"
#include "synth/synthesis.h"

const char *const row_positions[frame_rows] = {
    "1;1H",  "2;1H",  "3;1H",  "4;1H",  "5;1H",  "6;1H",  "7;1H",  "8;1H",  "9;1H",  "10;1H",
    "11;1H", "12;1H", "13;1H", "14;1H", "15;1H", "16;1H", "17;1H", "18;1H", "19;1H", "20;1H",
    "21;1H", "22;1H", "23;1H", "24;1H", "25;1H", "26;1H", "27;1H", "28;1H", "29;1H", "30;1H",
    "31;1H", "32;1H", "33;1H", "34;1H", "35;1H", "36;1H", "37;1H", "38;1H", "39;1H", "40;1H",
};

constexpr int enter = 13;
constexpr int compared_columns = 127;

static void write_row(Run &run, int row, int image_rows)
{
    emit("\x1b[%s%s\n", row_positions[row], current_row(run.frames, row));
    run.rows_below = static_cast<std::int16_t>(image_rows - 1 - row);
}

// Compares up to the NUL of the new row only: a new row that is a prefix of
// the old one counts as unchanged and leaves the old tail on the screen.
// The old buffer is read as it stands, stale bytes included.
static bool row_changed(const char *now, const char *before)
{
    for (int col = 0; col < compared_columns && now[col] != '\0'; ++col) {
        if (now[col] != before[col])
            return true;
    }
    return false;
}

void present_frame(Run &run)
{
    FrameStore &frames = run.frames;
    int n = frames.row_count;
    if (frames.frame_number == 0) {
        for (int i = 0; i <= n; ++i)
            write_row(run, i, n);
    } else {
        emit("\x1b[1;1H\n");
        const int shown = 1 - frames.current_buffer;
        for (int i = 0; i <= n; ++i) {
            if (row_changed(current_row(frames, i), frames.buffer[shown][i]))
                write_row(run, i, n);
        }
    }
    if (run.options.step_mode || frames.frame_number == 0) {
        if (wait_key() == enter)
            run.options.step_mode = 0;
    }
    frames.row_count = 0;
    run.synth.seed_group = 0;
    run.synth.dot_index = 0;
    run.synth.column = 0;
    run.synth.previous_code = 0;
    refresh_seed_strip(run.synth);
    ++frames.frame_number;
    frames.current_buffer = static_cast<std::int16_t>(1 - frames.current_buffer);
}
