#include "console/keyboard.h"

#include "console/screen.h"

#include <cerrno>
#include <unistd.h>

static int keyboard_fd = STDIN_FILENO;
static bool keyboard_ended = false;

void attach_keyboard(int fd)
{
    keyboard_fd = fd;
    keyboard_ended = false;
}

int wait_key()
{
    flush_screen();
    const int enter = 13;
    if (keyboard_ended)
        return enter;
    for (;;) {
        unsigned char key;
        ssize_t n = read(keyboard_fd, &key, 1);
        if (n == 1)
            return key;
        if (n < 0 && errno == EINTR)
            continue;
        keyboard_ended = true;
        return enter;
    }
}
