// The text mode of every stream: a line feed goes out as CR LF; on reading,
// CR bytes are dropped and the byte below ends the data, so a file of text
// is ended with it.
#pragma once

inline constexpr unsigned char end_of_text = 0x1A;
