// The text mode of every stream: a line feed goes out as CR LF; on reading,
// CR bytes are dropped and end_of_text ends the data, so a file of text is
// ended with it.
#pragma once

#include "kernels/text_bytes.h"
