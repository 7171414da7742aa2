// The bytes the tool draws, as the screen and the recording get them, and as
// playback reads them back. Each frame row goes out as row_position_lead,
// its entry of row_positions, its text and a line feed.
#pragma once

#include "stereogram/limits.h"

#include <cstddef>

// An animated run opens with clear_screen and the drawn_hide_cursor, and
// closes with the cursor moved below the picture (cursor_up, or line feeds)
// and the drawn_show_cursor followed by a line feed.
inline constexpr char clear_screen[] = "\x1b[2J";
constexpr std::size_t clear_screen_size = sizeof clear_screen - 1;
inline constexpr char cursor_up[] = "\x1b[A";

// The cursor hidden and shown with the private mode of the console the
// picture is drawn for; a terminal of today is sent its own sequences for
// them (console/terminal_sequences.h).
inline constexpr char drawn_hide_cursor[] = "\x1b[>5h";
inline constexpr char drawn_show_cursor[] = "\x1b[>5l";

// Cursor to the frame row's line (row i at line i + 1), column 1.
inline constexpr char row_position_lead[] = "\x1b[";
inline constexpr const char *row_positions[frame_rows] = {
    "1;1H",  "2;1H",  "3;1H",  "4;1H",  "5;1H",  "6;1H",  "7;1H",  "8;1H",  "9;1H",  "10;1H",
    "11;1H", "12;1H", "13;1H", "14;1H", "15;1H", "16;1H", "17;1H", "18;1H", "19;1H", "20;1H",
    "21;1H", "22;1H", "23;1H", "24;1H", "25;1H", "26;1H", "27;1H", "28;1H", "29;1H", "30;1H",
    "31;1H", "32;1H", "33;1H", "34;1H", "35;1H", "36;1H", "37;1H", "38;1H", "39;1H", "40;1H",
};
// The widest positioned row: the lead, "40;1H", 127 characters, the line feed.
constexpr std::size_t max_drawn_row_size = sizeof row_position_lead - 1 + 5 + frame_row_size - 1 + 1;

// Every frame after the first begins with the cursor to line 1 and a line
// feed. Playback finds frames by the line feed at this place of a line.
inline constexpr char frame_marker[] = "\x1b[1;1H\n";
constexpr int frame_marker_line_feed = sizeof frame_marker - 2;
