// Keys as the keyboard gives them: single bytes.
#pragma once

inline constexpr int enter_key = 13;
// The N and Y keys of a Japanese keyboard in kana mode (JIS X 0201 katakana).
inline constexpr int kana_n_key = 0xD0;
inline constexpr int kana_y_key = 0xDD;
// A key that a terminal sends as several bytes (an arrow, a function key, a
// character of more than one byte): a key, but none of those above.
inline constexpr int other_key = 256;
// No key: a break came (or the screen failed) while a key was waited for,
// and the run is to end.
inline constexpr int no_key_run_halted = -3;
