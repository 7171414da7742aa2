// The plain listing of the first block (/P): the guide row and the image
// rows as lines, with no escape sequences.
#pragma once

#include "base/run.h"

// Ends the run where a read or a row meets its end (base/ending.h).
[[nodiscard]] bool list_first_frame(Run &run);
