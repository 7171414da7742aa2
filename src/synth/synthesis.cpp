#include "synth/synthesis.h"

#include "base/run_end.h"

#include <cstring>

void start_row_builder(RowSynth &synth)
{
    for (int k = 0; k < 10; ++k)
        synth.dot_cycle[k] = static_cast<char>('0' + k);
    refresh_seed_strip(synth);
}

void refresh_seed_strip(RowSynth &synth)
{
    // Strips run through the codes 64..73, 74..83 and 84..93, one per row.
    static const char strips[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]";
    std::memcpy(synth.cells, strips + synth.seed_group, seed_width);
    synth.seed_group = static_cast<std::int16_t>(synth.seed_group + 10);
    if (synth.seed_group == 30)
        synth.seed_group = 0;
}

char synthesize_cell(Run &run, unsigned char c, int col)
{
    if (c < '0' || c > '9')
        end_run(run, RunEnd::data_error, col);
    RowSynth &synth = run.synth;
    char cell;
    if (c < synth.previous_code) {
        // A drop in depth uncovers a cell: the next character of the cycle.
        cell = synth.dot_cycle[synth.dot_index];
        synth.dot_index = static_cast<std::int16_t>(synth.dot_index == 9 ? 0 : synth.dot_index + 1);
    } else {
        // One period back; left of column 0 that is the seed strip.
        cell = synth.cells[seed_width + synth.column - (10 - (c - '0'))];
    }
    synth.previous_code = c;
    synth.cells[seed_width + synth.column] = cell;
    ++synth.column;
    return cell;
}

// Whether the other buffer's row was built from the digits of the line: a
// digit-for-digit copy of a row that changes only now and then is most of a
// long animation, and copying it is much cheaper than building it. The kept
// digits hold no line feed, so the line is the same when it has them and
// then its line feed.
static bool built_before_in_other_buffer(const FrameStore &frames, int row, const char *line)
{
    const int width = frames.source_width[row];
    return (frames.source_buffers[row] & (2 >> frames.current_buffer)) != 0 && width != 0 &&
           line[width] == '\n' && std::memcmp(frames.source[row], line, static_cast<std::size_t>(width)) == 0;
}

// The first column from col on that does not hold c; the line feed ends
// every run of digits. Eight bytes are compared at a time while they lie
// inside the line buffer.
static int run_end(const char *line, int col, char c)
{
    const std::uint64_t eight_c = 0x0101010101010101ULL * static_cast<unsigned char>(c);
    for (; col + 8 <= line_size; col += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, line + col, 8);
        if (std::uint64_t differs = eight ^ eight_c) {
            // The first differing byte in memory order.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return col + __builtin_ctzll(differs) / 8;
#else
            return col + __builtin_clzll(differs) / 8;
#endif
        }
    }
    while (line[col] == c)
        ++col;
    return col;
}

// Cells col..end-1, each a copy of the cell one period back: the run repeats
// the period of cells before it, so it is copied from there in pieces that
// double, each piece no longer than the cells already in place.
static void repeat_period(char *cells, int col, int end, int period)
{
    // A short run goes cell by cell: copying it in pieces would cost more
    // than it saves, each piece reading cells stored just before.
    if (end - col <= 16) {
        for (; col < end; ++col)
            cells[col] = cells[col - period];
        return;
    }
    const char *repeated = cells + col - period;
    while (col < end) {
        int in_place = static_cast<int>(cells + col - repeated);
        int n = end - col < in_place ? end - col : in_place;
        std::memcpy(cells + col, repeated, static_cast<std::size_t>(n));
        col += n;
    }
}

void compose_row(Run &run)
{
    FrameStore &frames = run.frames;
    const int row = frames.row_count + 1;
    char *target = current_row(frames, row);
    const char *line = run.line.text;
    if (built_before_in_other_buffer(frames, row, line)) {
        // The bytes past the NUL stay as they are, as when the row is built.
        const char *same = frames.buffer[1 - frames.current_buffer][row];
        std::memcpy(target, same, static_cast<std::size_t>(frames.source_width[row]) + 1);
        frames.source_buffers[row] = 3;
        frames.same_as_shown[row] = true;
        return;
    }
    RowSynth &synth = run.synth;
    char *cells = synth.cells + seed_width;  // column 0 of the working row
    // The line buffer's sentinel stops the row by column 127. It is built a
    // run of equal digits at a time: the run's first cell may be a drop,
    // but within the run none is, so the rest are copies from one period back.
    int col = synth.column;
    while (line[col] != '\n') {
        unsigned char c = static_cast<unsigned char>(line[col]);
        synthesize_cell(run, c, col);
        const int end = run_end(line, ++col, static_cast<char>(c));
        repeat_period(cells, col, end, 10 - (c - '0'));
        col = end;
        synth.column = static_cast<std::int16_t>(col);
    }
    std::memcpy(target, cells, static_cast<std::size_t>(col));
    target[col] = '\0';
    // Now only this buffer holds a row built from these digits.
    frames.source_width[row] = static_cast<std::uint8_t>(col);
    std::memcpy(frames.source[row], line, static_cast<std::size_t>(col));
    frames.source_buffers[row] = static_cast<std::uint8_t>(1 << frames.current_buffer);
    frames.same_as_shown[row] = false;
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
