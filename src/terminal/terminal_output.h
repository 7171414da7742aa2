// What a terminal is sent of the bytes drawn or played back: they go through
// the filter (only the picture's sequences, the cursor's translated) and the
// view (the picture fitted to the terminal) to the sink. The screen sends a
// terminal its bytes so, and so does anything that stands for a terminal's
// screen (a cast of a recording).
#pragma once

#include "terminal/terminal_filter.h"
#include "terminal/terminal_view.h"

#include <cstddef>

struct TerminalOutput {
    TerminalFilter filter;
    TerminalView view;
    TerminalSink sink = nullptr;
    void *context = nullptr;
};

void send_to_terminal(TerminalOutput &out, const char *bytes, std::size_t size);
// At the end: nothing of a sequence left unfinished, the cursor below a
// picture left unfinished, a hidden cursor shown again.
void finish_terminal_output(TerminalOutput &out);
