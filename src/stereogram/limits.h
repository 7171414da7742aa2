// The sizes everything is built to: names, lines, rows and frames.
#pragma once

// A name given or derived: at most 127 characters and its NUL.
constexpr int name_size = 128;

// One read of a line: at most 126 characters, a NUL after them, and a line
// feed in the last byte as a sentinel, so that a scan for the line feed
// always stops.
constexpr int line_size = 128;
constexpr int line_read_chars = line_size - 2;
constexpr int line_sentinel = line_size - 1;

// A row of a depth map fits one read with its line feed: 125 digits. A
// longer one fails at its column 127, where the read's NUL stands.
constexpr int max_row_digits = line_read_chars - 1;

// A frame: row 0 the guide row, rows 1..39 the image; each row a string of
// at most 127 characters.
constexpr int frame_rows = 40;
constexpr int max_image_rows = frame_rows - 1;
constexpr int frame_row_size = 128;
