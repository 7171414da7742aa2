// The console's state for the run, in one record: the screen, the error
// stream, the keyboard, the recording that what is drawn goes to, and the
// traps a harness sets. A harness starts afresh with one assignment
// (console = Console()). What the signal handlers read stays with the
// terminal (system/terminal.h), which belongs to the process, not the run.
#pragma once

#include "text/key_decoder.h"
#include "terminal/message_lines.h"
#include "system/system.h"
#include "terminal/terminal_output.h"
#include "system/text_output.h"

struct ScreenState {
    TextOutput output;
    bool is_terminal = false;
    bool messages_in_utf8 = false;
    // A name's control characters shown as "?" wherever the messages go, as
    // a terminal of terminal.filter.encoding would read them: a companion's
    // messages reach a terminal through a pipe or a file as well.
    bool names_as_on_terminal = false;
    TerminalOutput terminal;
    bool modes_kept = false;  // no picture is drawn: autowrap is never turned off
    bool autowrap_off = false;
    MessageLines message_lines;
    // While a run can end for it: a write that failed halts the drawing, as
    // a break does, until the run takes its end.
    bool failure_halts_drawing = false;
};

struct ErrorStream {
    bool in_utf8 = false;
    TextOutput output;
};

struct KeyboardState {
    bool ended = false;
    KeyDecoder decoder;
};

struct Console {
    ScreenState screen;
    ErrorStream errors;
    KeyboardState keyboard;
    TextOutput *recording = nullptr;  // what is drawn goes there too (console/emit.h)
    bool recording_beside = false;    // made beside its name, to take it once whole (console/files.h)
    TextOutput *output_file = nullptr;  // a companion's, not yet at its name (console/files.h)
    void (*exit_trap)(int status) = nullptr;          // console/process_end.h
};

extern Console console;
