// The keyboard: one key per call, without echo, its bytes from the run's
// keys (console/seams.h).
#pragma once

#include "text/key_decoder.h"

// The keyboard's input afresh: not ended, no key half read, each byte a key.
void restart_keyboard();
// How the keyboard's bytes make keys; set once it is known to be a terminal.
void decode_keys_as(KeyBytes bytes);
// Waits until a key is there and returns it: its byte, 0..255, or other_key
// (text/keys.h).
// The screen is flushed first, so that what the user waits on is shown.
// Once the keyboard's input has ended, every call answers Enter at once: a
// finished input never leaves the run hanging. A break (or a failed screen,
// console/screen.h: drawing_halted) answers no_key_run_halted, and the
// caller ends the run.
int wait_key();
// Whether keys come from a terminal's keyboard (not a file or a pipe).
bool keyboard_is_a_terminal();
// For a picture larger than the screen: waits, when the keyboard is a
// terminal's, for a key (taken) or for the terminal to become large enough.
// False when a break (or a failed screen) came instead.
bool wait_for_key_or_room(int columns, int lines);
