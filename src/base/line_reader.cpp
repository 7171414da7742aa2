#include "base/line_reader.h"

#include "base/ending.h"

#include <cstring>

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

bool read_line(Run &run)
{
    long stored = read_line_into(run.source, run.line);
    if (stored < 0)
        return end_run(run, RunEnd::read_error);
    // A line read is where a break that came (or a failed screen) ends the
    // run, before anything is made of it.
    if (!run_goes_on(run))
        return false;
    run.row_scan_ready = false;
    // A read that stores nothing leaves the line as it was, wherever it stands.
    if (stored > 0)
        run.line_in_place = false;
    // A read that stores characters and meets the end is a last line without
    // its line feed (one of 126 characters fills the read before the end is
    // met, and stays the column-127 error). It gets the line feed, and the
    // end is met by the next read.
    if (stored > 0 && run.source.at_end) {
        run.line.text[stored] = '\n';
        run.line.text[stored + 1] = '\0';
        run.source.at_end = false;
    }
    return true;
}

bool read_row_line(Run &run)
{
    const std::size_t ahead = plain_bytes_ahead(run.source);
    if (ahead > 0 && kernels_take_shortcuts()) {
        const FrameStore &frames = run.frames;
        const char *line = reinterpret_cast<const char *>(bytes_ahead(run.source));
        // Past the 39th row nothing is kept; any kept digits serve the pass.
        const int row = frames.row_count < max_image_rows ? frames.row_count + 1 : 0;
        const RowScan scan = scan_row(line, frames.source[row]);
        if (scan.width <= max_row_digits && static_cast<std::size_t>(scan.width) < ahead && line[scan.width] == '\n') {
            run.line_in_place = true;
            run.line_at = static_cast<std::uint32_t>(run.source.position);
            run.row_scan = scan;
            run.row_scan_ready = true;
            pass_plain_bytes(run.source, static_cast<std::size_t>(scan.width) + 1);
            return true;
        }
    }
    return read_line(run);
}

void keep_line(Run &run)
{
    if (!run.line_in_place)
        return;
    const char *line = line_text(run);
    const std::size_t size = static_cast<std::size_t>(static_cast<const char *>(std::memchr(line, '\n', line_size)) - line) + 1;
    std::memcpy(run.line.text, line, size);
    run.line.text[size] = '\0';
    run.line.text[line_sentinel] = '\n';
    run.line_in_place = false;
}
