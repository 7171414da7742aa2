#include "console/keyboard.h"

#include "console/key_decoder.h"
#include "console/keys.h"
#include "console/run_exit.h"
#include "console/screen.h"
#include "console/system.h"
#include "console/terminal.h"

static int keyboard_fd = standard_input;
static bool keyboard_ended = false;
static KeyDecoder key_decoder;

void attach_keyboard(int fd)
{
    keyboard_fd = fd;
    keyboard_ended = false;
    key_decoder = KeyDecoder();
}

void decode_keys_as(KeyBytes bytes)
{
    key_decoder.bytes = bytes;
}

// Waits for the keyboard; a resize or a stop that comes meanwhile has the
// picture drawn again, and the wait goes on.
static void await_keyboard()
{
    while (!await_input_or_break(keyboard_fd, -1)) {
        check_break();
        refresh_screen();
    }
}

static int read_key_byte(void *)
{
    for (;;) {
        await_keyboard();
        check_break();
        int byte = read_keyboard_byte(keyboard_fd);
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
        if (!await_input_or_break(keyboard_fd, following_byte_wait)) {
            check_break();
            return -2;
        }
        int byte = read_keyboard_byte(keyboard_fd);
        if (byte != keyboard_not_ready)
            return byte;
    }
}

int wait_key()
{
    refresh_screen();
    flush_screen();
    check_break();
    if (keyboard_ended)
        return enter_key;
    int key = next_key(key_decoder, read_key_byte, read_following_byte, nullptr);
    if (key < 0) {
        keyboard_ended = true;
        return enter_key;
    }
    return key;
}

bool keyboard_is_a_terminal()
{
    return key_decoder.bytes != KeyBytes::single;
}

void wait_for_key_or_room(int columns, int lines)
{
    flush_screen();
    if (keyboard_ended || !keyboard_is_a_terminal())
        return;
    while (!screen_fits(columns, lines)) {
        if (await_input_or_break(keyboard_fd, -1)) {
            if (next_key(key_decoder, read_key_byte, read_following_byte, nullptr) < 0)
                keyboard_ended = true;
            return;
        }
        check_break();
        refresh_screen();
        flush_screen();
    }
}
