#include "synth/synthesis.h"

#include "synth/bad_input.h"

void fill_dot_cycle(RowSynth &synth)
{
    for (int k = 0; k < 10; ++k)
        synth.dot_cycle[k] = static_cast<char>('0' + k);
}

void refresh_seed_strip(RowSynth &synth)
{
    // Strips run through the codes 64..73, 74..83 and 84..93, one per row.
    for (int k = 0; k < seed_width; ++k)
        synth.cells[k] = static_cast<char>(64 + synth.seed_group + k);
    synth.seed_group = static_cast<std::int16_t>(synth.seed_group + 10);
    if (synth.seed_group == 30)
        synth.seed_group = 0;
}

char synthesize_cell(Run &run, unsigned char c, int col)
{
    if (c < '0' || c > '9')
        stop_on_data_error(run, col);
    RowSynth &synth = run.synth;
    char cell;
    if (c < synth.previous_code) {
        cell = synth.dot_cycle[synth.dot_index];
        synth.dot_index = static_cast<std::int16_t>((synth.dot_index + 1) % 10);
    } else {
        int period = 10 - (c - '0');
        cell = synth.cells[seed_width + synth.column - period];
    }
    synth.previous_code = c;
    synth.cells[seed_width + synth.column] = cell;
    ++synth.column;
    return cell;
}

void compose_row(Run &run)
{
    char *target = current_row(run.frames, run.frames.row_count + 1);
    // The line buffer's sentinel stops this by column 127.
    for (int col = 0; col < line_size; ++col) {
        unsigned char c = static_cast<unsigned char>(run.line.text[col]);
        if (c == '\n') {
            target[col] = '\0';
            return;
        }
        target[col] = synthesize_cell(run, c, col);
    }
}

void finish_row(Run &run)
{
    ++run.frames.row_count;
    run.synth.column = 0;
    run.synth.dot_index = 0;
    refresh_seed_strip(run.synth);
    run.synth.previous_code = 0;
}
