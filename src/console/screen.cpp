#include "console/screen.h"

#include "console/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static TextOutput screen_output = {STDOUT_FILENO, false, 0, {}};

void attach_screen(int fd)
{
    attach_output(screen_output, fd);
}

void show_text(const char *text, std::size_t size)
{
    put_text(screen_output, text, size);
}

void show_text(const char *text)
{
    show_text(text, std::strlen(text));
}

// The system's own texts, as distinct from names the user gave.
static void show_system_text(const char *text, std::size_t size)
{
    put_text(screen_output, text, size);
}

void show_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const char *literal = format;
    const char *p = format;
    while (*p) {
        if (p[0] != '%' || (p[1] != 's' && p[1] != 'd')) {
            ++p;
            continue;
        }
        show_system_text(literal, static_cast<std::size_t>(p - literal));
        if (p[1] == 's') {
            show_text(va_arg(args, const char *));
        } else {
            char number[16];
            int size = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            show_text(number, static_cast<std::size_t>(size));
        }
        p += 2;
        literal = p;
    }
    show_system_text(literal, static_cast<std::size_t>(p - literal));
    va_end(args);
}

void flush_screen()
{
    flush_output(screen_output);
}
