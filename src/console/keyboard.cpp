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

void decode_kana_keys(bool on)
{
    key_decoder.kana_from_utf8 = on;
}

static int read_key_byte(void *)
{
    for (;;) {
        await_input_or_break(keyboard_fd);
        check_break();
        int byte = read_keyboard_byte(keyboard_fd);
        if (byte != keyboard_not_ready)
            return byte;
    }
}

int wait_key()
{
    flush_screen();
    check_break();
    if (keyboard_ended)
        return enter_key;
    int key = next_key(key_decoder, read_key_byte, nullptr);
    if (key < 0) {
        keyboard_ended = true;
        return enter_key;
    }
    return key;
}
