// The system's texts are CP932; a UTF-8 terminal is shown them as UTF-8.
#pragma once

#include <cstddef>

// Worst case: every byte becomes three (a lone byte turns into U+FFFD), so
// out must hold 3 * size bytes.
std::size_t cp932_to_utf8(const char *text, std::size_t size, char *out);
// The length of the longest start of text, at most max bytes (max >= 2),
// that ends on a character boundary.
std::size_t whole_characters(const char *text, std::size_t size, std::size_t max);
