// The plain listing of the first block (/P): the guide row and the image
// rows as lines, with no escape sequences.
#pragma once

#include "base/run.h"

void list_first_frame(Run &run);
