// Keys as the keyboard gives them: single bytes.
#pragma once

inline constexpr int enter_key = 13;
// The N and Y keys of a Japanese keyboard in kana mode (JIS X 0201 katakana).
inline constexpr int kana_n_key = 0xD0;
inline constexpr int kana_y_key = 0xDD;
