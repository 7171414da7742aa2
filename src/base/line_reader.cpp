#include "base/line_reader.h"

#include "base/run_end.h"

bool read_line_into(TextInput &source, LineBuffer &line)
{
    std::size_t stored = read_text_line(source, line.text, line_read_chars);
    if (source.failed)
        return false;
    if (stored > 0)
        line.text[stored] = '\0';
    line.text[line_sentinel] = '\n';
    return true;
}

void read_line(Run &run)
{
    if (!read_line_into(run.source, run.line))
        end_run(run, RunEnd::read_error);
}
