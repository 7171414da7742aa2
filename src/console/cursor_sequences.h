// The cursor's sequences. The picture is drawn for a console that hides and
// shows the cursor with its own private mode; a terminal of today knows them
// by other sequences, which the screen writes in their place.
#pragma once

#include <cstddef>

// As drawn and recorded.
inline constexpr char drawn_hide_cursor[] = "\x1b[>5h";
inline constexpr char drawn_show_cursor[] = "\x1b[>5l";
// As a terminal of today is sent them.
inline constexpr char terminal_hide_cursor[] = "\x1b[?25l";
inline constexpr char terminal_show_cursor[] = "\x1b[?25h";
constexpr std::size_t terminal_cursor_sequence_length = sizeof terminal_hide_cursor - 1;
