#include "base/screen_setup.h"

#include "stereogram/drawn_bytes.h"
#include "console/emit.h"

#include <cstring>

static void emit_literal(const char *text)
{
    emit_text(text, std::strlen(text));
}

void begin_screen()
{
    emit_literal(clear_screen);
    emit_literal(drawn_hide_cursor);
}

void restore_screen(int rows_below)
{
    // -1: the last row written was the frame's last, and its line feed went
    // one line too far.
    if (rows_below == -1)
        emit_literal(cursor_up);
    for (int i = 0; i < rows_below; ++i)
        emit_literal("\n");
    emit_literal(drawn_show_cursor);
    emit_literal("\n");
}
