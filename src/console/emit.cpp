#include "console/emit.h"

#include "console/run_exit.h"
#include "console/screen.h"

#include <cstdarg>
#include <cstdio>

static TextOutput *recording_sink = nullptr;

void record_into(TextOutput *recording)
{
    recording_sink = recording;
    copy_drawing_to(recording);
}

TextOutput *attached_recording()
{
    return recording_sink;
}

void emit(const char *format, ...)
{
    // The widest text drawn is a positioned row: 8 bytes of sequence and 127 of row.
    char text[512];
    va_list args;
    va_start(args, format);
    int size = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (size < 0)
        return;
    std::size_t length = static_cast<std::size_t>(size) < sizeof text ? static_cast<std::size_t>(size) : sizeof text - 1;
    emit_text(text, length);
}

void emit_text(const char *text, std::size_t size)
{
    // Taken before the recording is written, so that a break leaves the
    // recording and the screen with the same rows.
    check_break();
    if (recording_sink && !drawing_is_copied())
        put_text(*recording_sink, text, size);
    draw_text(text, size);
}

void emit_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size)
{
    check_break();
    if (recording_sink && !drawing_is_copied())
        put_line(*recording_sink, lead, lead_size, text, size);
    draw_line(lead, lead_size, text, size);
}
