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
// had one. A read error ends the run.
void read_line(Run &run);
