#include "run/screen_setup.h"

#include "console/emit.h"

void begin_screen()
{
    emit("\x1b[2J\x1b[>5h");
}

void restore_screen(Run &run)
{
    if (run.rows_below == -1)
        emit("\x1b[A");
    for (int i = 0; i < run.rows_below; ++i)
        emit("\n");
    emit("\x1b[>5l\n");
}
