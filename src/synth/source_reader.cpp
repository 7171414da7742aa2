#include "synth/source_reader.h"

#include "base/line_reader.h"
#include "base/ending.h"

void next_image_line(Run &run)
{
    for (;;) {
        read_line(run);
        // Running out of input while a line is sought is the normal end.
        if (run.source.at_end)
            end_run(run, RunEnd::input_ended);
        if (!line_is_blank(run.line))
            return;
        // The blank lines that follow are passed over a buffer at a time: a
        // blank line leaves the line buffer as the first one left it.
        skip_line_ends(run.source);
    }
}

void skip_rest_of_block(Run &run)
{
    // The first read is not checked for the end: when it finds nothing the
    // buffer keeps the block's last, non-blank row, and the next read ends it.
    read_line(run);
    while (!line_is_blank(run.line)) {
        read_line(run);
        if (run.source.at_end)
            end_run(run, RunEnd::input_ended);
    }
}
