#include "base/line_reader.h"

#include "base/run_end.h"

long read_line_into(TextInput &source, LineBuffer &line)
{
    std::size_t stored = read_text_line(source, line.text, line_read_chars);
    if (source.failed)
        return -1;
    if (stored > 0)
        line.text[stored] = '\0';
    line.text[line_sentinel] = '\n';
    return static_cast<long>(stored);
}

void read_line(Run &run)
{
    long stored = read_line_into(run.source, run.line);
    if (stored < 0)
        end_run(run, RunEnd::read_error);
    // A read that stores characters and meets the end is a last line without
    // its line feed (one of 126 characters fills the read before the end is
    // met, and stays the column-127 error). It gets the line feed, and the
    // end is met by the next read.
    if (stored > 0 && run.source.at_end) {
        run.line.text[stored] = '\n';
        run.line.text[stored + 1] = '\0';
        run.source.at_end = false;
    }
}
