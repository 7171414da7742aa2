#include "synth/source_reader.h"

#include "base/line_reader.h"
#include "base/ending.h"

bool next_image_line(Run &run)
{
    for (;;) {
        if (!read_line(run))
            return false;
        // Running out of input while a line is sought is the normal end.
        if (run.source.at_end)
            return end_run(run, RunEnd::input_ended);
        if (!line_is_blank(run.line))
            return true;
        // The blank lines that follow are passed over a buffer at a time: a
        // blank line leaves the line buffer as the first one left it.
        skip_line_ends(run.source);
    }
}

bool skip_rest_of_block(Run &run)
{
    // The first read is not checked for the end: when it finds nothing the
    // buffer keeps the block's last, non-blank row, and the next read ends it.
    if (!read_line(run))
        return false;
    while (!line_is_blank(run.line)) {
        if (!read_line(run))
            return false;
        if (run.source.at_end)
            return end_run(run, RunEnd::input_ended);
    }
    return true;
}
