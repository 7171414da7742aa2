// Reading the source a line at a time into the line buffer.
#pragma once

#include "base/run.h"

// One read of up to 126 characters, through the next line feed, stored as
// they are. At the end of the data nothing is stored and the buffer keeps its
// earlier text; the end-of-input indicator (source.at_end) tells. Returns
// how many characters were stored, or -1 on a read error.
long read_line_into(TextInput &source, LineBuffer &line);
// A line of the depth map from the run's source into its line buffer. A last
// line without its line feed, as many editors save a file, is read as if it
// had one. A read error ends the run, as a break or a failed screen met
// here does (base/ending.h).
[[nodiscard]] bool read_line(Run &run);
// The next line that may be a row: where it stands in the source's buffer
// when it stands there whole (at most 125 digits and a line feed, neither CR
// nor 0x1A among them), the line buffer left as it was; otherwise read into
// the line buffer by read_line. Taken in place, the pass that finds its end
// also compares it with the digits the next row was last built from
// (run.row_scan). Ends the run as read_line.
[[nodiscard]] bool read_row_line(Run &run);
// The line last read, wherever it stands.
inline const char *line_text(const Run &run)
{
    return run.line_in_place ? reinterpret_cast<const char *>(run.source.buffered) + run.line_at : run.line.text;
}
// A line taken in place goes into the line buffer as read_line would have
// stored it, for the readers that go on from the line buffer.
void keep_line(Run &run);
