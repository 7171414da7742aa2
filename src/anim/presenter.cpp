#include "anim/presenter.h"

#include "console/emit.h"
#include "console/keyboard.h"
#include "synth/synthesis.h"

#include <cstring>

const char *const row_positions[frame_rows] = {
    "1;1H",  "2;1H",  "3;1H",  "4;1H",  "5;1H",  "6;1H",  "7;1H",  "8;1H",  "9;1H",  "10;1H",
    "11;1H", "12;1H", "13;1H", "14;1H", "15;1H", "16;1H", "17;1H", "18;1H", "19;1H", "20;1H",
    "21;1H", "22;1H", "23;1H", "24;1H", "25;1H", "26;1H", "27;1H", "28;1H", "29;1H", "30;1H",
    "31;1H", "32;1H", "33;1H", "34;1H", "35;1H", "36;1H", "37;1H", "38;1H", "39;1H", "40;1H",
};

constexpr int enter = 13;
constexpr int compared_columns = 127;

// The bytes of "\x1b[%s%s\n" with the row's position and its cells_size
// cells, put together here: formatting them was much of the cost of a frame.
static void write_row(Run &run, int row, int image_rows, std::size_t cells_size)
{
    char text[2 + 8 + frame_row_size + 1];
    const std::size_t position_size = row < 9 ? 4 : 5;  // "1;1H" to "9;1H", then "10;1H" on
    text[0] = '\x1b';
    text[1] = '[';
    std::memcpy(text + 2, row_positions[row], position_size);
    std::memcpy(text + 2 + position_size, current_row(run.frames, row), cells_size);
    std::size_t size = 2 + position_size + cells_size;
    text[size++] = '\n';
    emit_text(text, size);
    run.rows_below = static_cast<std::int16_t>(image_rows - 1 - row);
}

static std::size_t row_length(const char *row)
{
    return strnlen(row, frame_row_size);
}

// Compares up to the NUL of the new row only (of length now_length): a new
// row that is a prefix of the old one counts as unchanged and leaves the old
// tail on the screen. The old buffer is read as it stands, stale bytes
// included.
static bool row_changed(const char *now, std::size_t now_length, const char *before)
{
    std::size_t compared = now_length < compared_columns ? now_length : compared_columns;
    return std::memcmp(now, before, compared) != 0;
}

void present_frame(Run &run)
{
    FrameStore &frames = run.frames;
    int n = frames.row_count;
    if (frames.frame_number == 0) {
        for (int i = 0; i <= n; ++i)
            write_row(run, i, n, row_length(current_row(frames, i)));
    } else {
        static const char frame_marker[] = "\x1b[1;1H\n";
        emit_text(frame_marker, sizeof frame_marker - 1);
        const int shown = 1 - frames.current_buffer;
        for (int i = 0; i <= n; ++i) {
            if (frames.same_as_shown[i])
                continue;
            const char *now = current_row(frames, i);
            std::size_t length = row_length(now);
            if (row_changed(now, length, frames.buffer[shown][i]))
                write_row(run, i, n, length);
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
