#include "synth/synthesis.h"

#include "base/line_reader.h"
#include "base/ending.h"
#include "console/emit.h"
#include "kernels/row_blocks.h"
#include "stereogram/cell_rule.h"
#include "synth/guide_row.h"
#include "synth/source_reader.h"

#include <cstring>

void start_row_builder(RowSynth &synth)
{
    refresh_seed_strip(synth);
}

void refresh_seed_strip(RowSynth &synth)
{
    std::memcpy(synth.cells, seed_strips + synth.seed_group, seed_width);
    synth.seed_group = static_cast<std::int16_t>(synth.seed_group + seed_width);
    if (synth.seed_group == seed_width * seed_strip_count)
        synth.seed_group = 0;
}

char synthesize_cell(RowSynth &synth, unsigned char c)
{
    const bool drop = c < synth.previous_code;
    const char cell = cell_of(drop, synth.dot_index, synth.cells + seed_width, synth.column, c - '0');
    if (drop)
        synth.dot_index = static_cast<std::int16_t>(next_dot(synth.dot_index));
    synth.previous_code = c;
    synth.cells[seed_width + synth.column] = cell;
    ++synth.column;
    return cell;
}

// The row cell by cell from the line buffer's digits: the rule itself, for
// a line the fast path does not take (one with a character that is not a
// digit, where the row stops) and for the plain build. Returns the column
// it stopped at: its line feed's, or the bad character's.
static int compose_cell_by_cell(RowSynth &synth, const char *line)
{
    // The line buffer's sentinel stops the row by column 127.
    int col = synth.column;
    while (line[col] >= '0' && line[col] <= '9') {
        synthesize_cell(synth, static_cast<unsigned char>(line[col]));
        ++col;
    }
    return col;
}

// Copies the row's size bytes: sixteen at a time, the last sixteen ending
// at the end, so that nothing past it is written.
static void copy_row(char *to, const char *from, int size)
{
    if (size < 16) {
        std::memcpy(to, from, static_cast<std::size_t>(size));
        return;
    }
    for (int at = 0; at + 16 < size; at += 16)
        std::memcpy(to + at, from + at, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
}

bool compose_row(Run &run)
{
    FrameStore &frames = run.frames;
    const int row = frames.row_count + 1;
    char *target = current_row(frames, row);
    const char *line = line_text(run);
    const RowScan scan = run.row_scan_ready ? run.row_scan : scan_row(line, frames.source[row]);
    run.row_scan_ready = false;
    const int width = scan.width;
    const bool digits_to_line_feed = width > 0 && width <= max_row_digits && line[width] == '\n';
    const std::uint8_t this_buffer = static_cast<std::uint8_t>(1 << frames.current_buffer);
    if (digits_to_line_feed && scan.same && kernels_take_shortcuts()) {
        // The cells of a row depend only on its digits and its place in the
        // frame: a row of the digits the row was last built from, which a
        // buffer holds, is that row again.
        const std::uint8_t held = frames.source_buffers[row];
        if (held != this_buffer) {
            // The other buffer holds it, this one too or now: the bytes past
            // the NUL stay as they are, as when the row is built.
            if (!(held & this_buffer))
                copy_row(target, frames.buffer[1 - frames.current_buffer][row], width + 1);
            frames.source_buffers[row] = 3;
            frames.same_as_shown[row] = true;
            frames.row_size[row] = static_cast<std::uint8_t>(width);
            return true;
        }
        // Only this buffer holds it: the frame shown last has another row.
        frames.same_as_shown[row] = false;
        frames.row_size[row] = static_cast<std::uint8_t>(width);
        return true;
    }
    RowSynth &synth = run.synth;
    char *cells = synth.cells + seed_width;  // column 0 of the working row
    int col;
    if (digits_to_line_feed && row_blocks_available()) {
        build_row_in_blocks(line, width, synth.cells, cells);
        col = width;
    } else {
        col = compose_cell_by_cell(synth, line);
        if (line[col] != '\n')
            return end_run(run, RunEnd::data_error, col);
        cells[col] = '\0';
    }
    copy_row(target, cells, col + 1);
    // Now only this buffer holds a row built from these digits, kept with
    // their line feed so that one pass over a line compares both.
    copy_row(frames.source[row], line, col + 1);
    frames.source_buffers[row] = this_buffer;
    frames.same_as_shown[row] = false;
    frames.row_size[row] = static_cast<std::uint8_t>(col);
    return true;
}

// A row starts at column 0 with the dot cycle from its start, no previous
// digit (so its first digit is never a drop) and the next strip in place.
static void restart_row(RowSynth &synth)
{
    synth.column = 0;
    synth.dot_index = 0;
    refresh_seed_strip(synth);
    synth.previous_code = 0;
}

void finish_row(FrameStore &frames, RowSynth &synth)
{
    ++frames.row_count;
    restart_row(synth);
}

void begin_frame_rows(FrameStore &frames, RowSynth &synth)
{
    frames.row_count = 0;
    synth.seed_group = 0;
    restart_row(synth);
}

bool list_first_frame(Run &run)
{
    FrameStore &frames = run.frames;
    if (!next_image_line(run))
        return false;
    do {
        if (frames.row_count == 0) {
            build_guide_row(frames, run.line.text);
            emit("%s\n", current_row(frames, 0));
        }
        if (!compose_row(run))
            return false;
        emit("%s\n", current_row(frames, frames.row_count + 1));
        finish_row(frames, run.synth);
        if (!read_line(run))
            return false;
    } while (!run.source.at_end && !line_is_blank(run.line) && frames.row_count < max_image_rows);
    return true;
}
