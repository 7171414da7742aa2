#include "console/keyboard.h"

#include "console/console.h"
#include "text/key_decoder.h"
#include "text/keys.h"
#include "console/screen.h"
#include "console/seams.h"
#include "system/system.h"

void restart_keyboard()
{
    console.keyboard.ended = false;
    console.keyboard.decoder = KeyDecoder();
}

void decode_keys_as(KeyBytes bytes)
{
    console.keyboard.decoder.bytes = bytes;
}

// Waits for the keyboard; a resize or a stop that comes meanwhile has the
// picture drawn again, and the wait goes on. False when the drawing halted
// (a break came) instead.
static bool await_keyboard()
{
    while (!seams.keys->await_byte(-1)) {
        if (drawing_halted())
            return false;
        refresh_screen();
    }
    return true;
}

// A break ends the input of the key being read as its end would; the caller
// tells them apart by drawing_halted.
static int read_key_byte(void *)
{
    for (;;) {
        if (!await_keyboard() || drawing_halted())
            return -1;
        int byte = seams.keys->read_byte();
        if (byte != keyboard_not_ready)
            return byte;
    }
}

// The bytes of one key come together: what does not come within this time
// belongs to no key being read.
constexpr long following_byte_wait = 40;

static int read_following_byte(void *)
{
    for (;;) {
        if (!seams.keys->await_byte(following_byte_wait))
            return -2;
        int byte = seams.keys->read_byte();
        if (byte != keyboard_not_ready)
            return byte;
    }
}

// The next key, or -1 at the end of the input, or no_key_run_halted (a key
// half read then is dropped with the run).
static int next_keyboard_key()
{
    int key = next_key(console.keyboard.decoder, read_key_byte, read_following_byte, nullptr);
    if (drawing_halted())
        return no_key_run_halted;
    return key;
}

int wait_key()
{
    refresh_screen();
    flush_screen();
    if (drawing_halted())
        return no_key_run_halted;
    if (console.keyboard.ended)
        return enter_key;
    int key = next_keyboard_key();
    if (key == -1) {
        console.keyboard.ended = true;
        return enter_key;
    }
    return key;
}

bool keyboard_is_a_terminal()
{
    return console.keyboard.decoder.bytes != KeyBytes::single;
}

bool wait_for_key_or_room(int columns, int lines)
{
    flush_screen();
    if (console.keyboard.ended || !keyboard_is_a_terminal())
        return true;
    while (!screen_fits(columns, lines)) {
        if (seams.keys->await_byte(-1)) {
            int key = next_keyboard_key();
            if (key == -1)
                console.keyboard.ended = true;
            return key != no_key_run_halted;
        }
        if (drawing_halted())
            return false;
        refresh_screen();
        flush_screen();
    }
    return true;
}
