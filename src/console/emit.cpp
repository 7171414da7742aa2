#include "console/emit.h"

#include "console/console.h"
#include "console/screen.h"

#include <cstdarg>
#include <cstdio>

void record_into(TextOutput *recording)
{
    console.recording = recording;
    copy_drawing_to(recording);
}

TextOutput *attached_recording()
{
    return console.recording;
}

bool emit(const char *format, ...)
{
    // The widest text drawn is a positioned row: 8 bytes of sequence and 127 of row.
    char text[512];
    va_list args;
    va_start(args, format);
    int size = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (size < 0)
        return true;
    std::size_t length = static_cast<std::size_t>(size) < sizeof text ? static_cast<std::size_t>(size) : sizeof text - 1;
    return emit_text(text, length);
}

bool emit_text(const char *text, std::size_t size)
{
    // Looked at before the recording is written, so that a break leaves the
    // recording and the screen with the same rows.
    if (drawing_halted())
        return false;
    if (console.recording && !drawing_is_copied())
        put_text(*console.recording, text, size);
    return draw_text(text, size);
}

bool emit_line(const char *lead, std::size_t lead_size, const char *text, std::size_t size)
{
    if (drawing_halted())
        return false;
    if (console.recording && !drawing_is_copied())
        put_line(*console.recording, lead, lead_size, text, size);
    return draw_line(lead, lead_size, text, size);
}
