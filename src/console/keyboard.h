// The keyboard: one key per call, without echo.
#pragma once

void attach_keyboard(int fd);
// A UTF-8 terminal's half-width katakana keys come as their single byte.
void decode_kana_keys(bool on);
// Waits until a key is there and returns its byte, 0..255 (console/keys.h).
// The screen is flushed first, so that what the user waits on is shown.
// Once the keyboard's input has ended, every call answers Enter at once: a
// finished input never leaves the run hanging.
int wait_key();
