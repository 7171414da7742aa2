/*
 * Chains the filter to the view through a callback whose context is the whole TerminalOutput, so
 * both keep their state between calls.
 */
#include "terminal/terminal_output.h"

#include "system/terminal_sequences.h"

static void into_view(void *context, const char *bytes, std::size_t size)
{
    TerminalOutput &out = *static_cast<TerminalOutput *>(context);
    show_in_view(out.view, bytes, size, out.sink, out.context);
}

void send_to_terminal(TerminalOutput &out, const char *bytes, std::size_t size)
{
    filter_for_terminal(out.filter, bytes, size, into_view, &out);
}

void finish_terminal_output(TerminalOutput &out)
{
    // Goes first: the show sequence below passes the same filter, which could take it for the rest
    // of an unfinished one.
    drop_unfinished(out.filter);
    leave_view_below_picture(out.view, true, out.sink, out.context);
    if (out.filter.cursor_hidden)
        send_to_terminal(out, drawn_show_cursor, sizeof drawn_show_cursor - 1);
}
