// Reading the source a line at a time into the line buffer.
#pragma once

#include "base/run.h"

// One read of up to 126 characters, through the next line feed. At the end
// of the data nothing is stored and the buffer keeps its earlier text; the
// end-of-input indicator (source.at_end) tells. False on a read error.
bool read_line_into(TextInput &source, LineBuffer &line);
// The same from the run's source into its line buffer; a read error ends
// the run.
void read_line(Run &run);
