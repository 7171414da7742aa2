#include "base/line_reader.h"

#include "base/run_end.h"

void read_line(Run &run)
{
    std::size_t stored = read_text_line(run.source, run.line.text, line_read_chars);
    if (run.source.failed)
        end_run(run, RunEnd::read_error);
    if (stored > 0)
        run.line.text[stored] = '\0';
    run.line.text[line_sentinel] = '\n';
}
