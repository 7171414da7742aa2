// A message cut by hand into lines that the terminal's width holds, so that
// it reads whole in any width: a line breaks at a space, or between two
// characters of which one is Japanese, but never before a closing mark
// ("．", "，", "）" ...) or after an opening one ("（" ...); a word longer than
// a line is cut where it reaches the edge. The lines a line wraps onto begin
// with the spaces it began with. A character is counted at its widest, two
// columns for three or four bytes of UTF-8 or two of Shift JIS, so that no
// line runs past the edge; a line may fill it. A carriage return begins the
// line again from its first column. A line drawn again in place (one_line)
// is never wrapped: what would reach its last column is dropped, so that it
// stays one line whatever the width and the cursor never waits at the edge.
#pragma once

#include "terminal/terminal_filter.h"

#include <cstddef>

struct MessageLines {
    int width = 0;     // the terminal's columns; 0: not known, and the text passes as it is
    bool utf8 = true;  // the characters' bytes: UTF-8, or else Shift JIS
    bool one_line = false;
    int column = 0;    // the columns written on the line
    int indent = 0;    // the spaces the line began with
    bool words_on_line = false;
    int spaces = 0;            // after the last word, written only before the next one on the line
    bool break_after = false;  // a line may break after the word's last character
    bool opening = false;      // the word's last character is an opening mark
    char word[256] = {};       // the word being put together, not yet written
    std::size_t word_size = 0;
    int word_columns = 0;
    char character[4] = {};  // the bytes of a character that one call left unfinished
    std::size_t character_size = 0;
    std::size_t character_length = 0;
};

// Bytes of a message, in pieces as they come (the text, a name, a number).
void put_message_text(MessageLines &lines, const char *text, std::size_t size, TerminalSink sink, void *context);
// At the end of a message: what is held back is written.
void finish_message_text(MessageLines &lines, TerminalSink sink, void *context);
// Something other than a message goes on from the start of a line.
void begin_message_line(MessageLines &lines);
