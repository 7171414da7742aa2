#include "synth/source_reader.h"

#include "console/run_exit.h"
#include "record/recording.h"
#include "run/screen_setup.h"
#include "synth/bad_input.h"

void read_line(Run &run)
{
    std::size_t stored = read_text_line(run.source, run.line.text, line_read_chars);
    if (run.source.failed)
        stop_on_read_error(run);
    if (stored > 0)
        run.line.text[stored] = '\0';
    run.line.text[line_sentinel] = '\n';
}

// Running out of input while a line is sought is the normal end of a run.
[[noreturn]] static void end_of_input(Run &run)
{
    restore_screen(run);
    close_recording(run);
    end_run(0);
}

void next_image_line(Run &run)
{
    do {
        read_line(run);
        if (run.source.at_end)
            end_of_input(run);
    } while (line_is_blank(run.line));
}

void skip_rest_of_block(Run &run)
{
    // The first read is not checked for the end: when it finds nothing the
    // buffer keeps the block's last, non-blank row, and the next read ends it.
    read_line(run);
    while (!line_is_blank(run.line)) {
        read_line(run);
        if (run.source.at_end)
            end_of_input(run);
    }
}
