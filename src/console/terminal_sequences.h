// The sequences of the cursor and of the terminal itself. The picture is
// drawn for a console that hides and shows the cursor with its own private
// mode; a terminal of today knows them by other sequences, which the screen
// writes in their place.
#pragma once

#include "stereogram/drawn_bytes.h"

#include <cstddef>

// As a terminal of today is sent them.
inline constexpr char terminal_hide_cursor[] = "\x1b[?25l";
inline constexpr char terminal_show_cursor[] = "\x1b[?25h";
constexpr std::size_t terminal_cursor_sequence_length = sizeof terminal_hide_cursor - 1;

// A terminal's autowrap, off while a run draws on it so that a row wider
// than the terminal is cut at its edge instead of wrapping, and on again at
// every way out. Never recorded.
inline constexpr char terminal_autowrap_off[] = "\x1b[?7l";
inline constexpr char terminal_autowrap_on[] = "\x1b[?7h";
