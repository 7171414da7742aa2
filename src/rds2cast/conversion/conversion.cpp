#include "rds2cast/conversion/conversion.h"

#include "base/line_buffer.h"
#include "terminal/terminal_output.h"
#include "system/terminal_sequences.h"
#include "rds2cast/picture/picture.h"
#include "rds2cast/conversion/recording_start.h"
#include "rds2cast/picture/utf8_mending.h"
#include "rds2cast/writers/writer.h"
#include "record/recording_pieces.h"

#include <memory>

namespace rds2cast {

namespace {

struct Conversion {
    Conversion(const ConversionOptions &asked, const std::string &name, std::size_t limit);

    const ConversionOptions &options;
    std::size_t output_limit;
    std::unique_ptr<Writer> writer;

    // What kiroman's screen sends a terminal (of no set size: nothing cut).
    TerminalOutput terminal;
    std::string passed;  // what the terminal is sent of the piece, line feeds as CR LF
    Utf8Mending mending;
    std::string sent;  // the same made valid UTF-8: what the terminal gets
    Picture picture;

    bool begun = false;  // the first piece began a recording
    Failed end = Failed::nothing;
    bool paused = false;
    long long event_time = 0;  // ms: when the bytes since the last pause are sent
};

void pass(void *context, const char *bytes, std::size_t size);

Conversion::Conversion(const ConversionOptions &asked, const std::string &name, std::size_t limit)
    : options(asked), output_limit(limit), writer(cast_format_row(asked.format).make_writer(name, asked.gif, limit))
{
    terminal.filter.encoding = TerminalEncoding::utf8;
    terminal.view.utf8 = true;
    terminal.sink = pass;
    terminal.context = this;
}

void pass(void *context, const char *bytes, std::size_t size)
{
    // Text mode, as the screen writes it (system/text_output.h).
    std::string &passed = static_cast<Conversion *>(context)->passed;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n')
            passed += '\r';
        passed += bytes[i];
    }
}

// The terminal gets the bytes: they are drawn on the picture and go to the
// writer.
void send(Conversion &c, const char *bytes, std::size_t size)
{
    c.sent.clear();
    mend_utf8(c.mending, bytes, size, c.sent);
    draw_on_picture(c.picture, c.sent.data(), c.sent.size());
    c.writer->take_sent(c.sent.data(), c.sent.size());
}

void send_filtered(Conversion &c, const char *bytes, std::size_t size)
{
    c.passed.clear();
    send_to_terminal(c.terminal, bytes, size);
    send(c, c.passed.data(), c.passed.size());
}

// What is made so far is all part of what the conversion gives, and with
// the least the rest takes, over the limit it could only end over it.
bool within_limit(Conversion &c)
{
    if (c.writer->size_at_least() <= c.output_limit)
        return true;
    c.end = Failed::output_too_large;
    return false;
}

bool pause_at_marker(void *context)
{
    Conversion &c = *static_cast<Conversion *>(context);
    const long hold = c.paused ? c.options.frame_delay : first_frame_hold;
    c.writer->take_frame(c.picture, c.event_time, hold);
    c.event_time += hold;
    c.paused = true;
    return within_limit(c);
}

bool show_piece(void *context, const char *text, std::size_t size)
{
    Conversion &c = *static_cast<Conversion *>(context);
    if (!c.begun && !begins_recording(text, size)) {
        c.end = Failed::not_a_recording;
        return false;
    }
    c.begun = true;
    send_filtered(c, text, size);
    return within_limit(c);
}

// The end of a run on a terminal, as kiroman's screen ends it
// (terminal/terminal_output.h): nothing of an unfinished sequence, the cursor
// below a picture left unfinished, a hidden cursor shown; then autowrap on.
// A character left unfinished is a U+FFFD once the ESC after it comes, as on
// a terminal, so nothing is held back after this.
void settle(Conversion &c)
{
    c.passed.clear();
    finish_terminal_output(c.terminal);
    send(c, c.passed.data(), c.passed.size());
    send(c, terminal_autowrap_on, sizeof terminal_autowrap_on - 1);
}

}  // namespace

Failure convert_recording(TextInput &source, const ConversionOptions &options, const std::string &title,
                          std::string &out, std::size_t output_limit)
{
    out.clear();
    Conversion c(options, title, output_limit);
    send(c, terminal_autowrap_off, sizeof terminal_autowrap_off - 1);

    LineBuffer line;
    switch (walk_recording(source, line, {pause_at_marker, show_piece}, &c)) {
    case PlaybackEnd::read_failed:
        return failure_of(Failed::input_unreadable);
    case PlaybackEnd::handed_over:
        return failure_of(c.end);
    case PlaybackEnd::data_ended:
        break;
    }
    if (!c.begun)
        return failure_of(Failed::not_a_recording);
    if (!ended_at_end_of_text(source))
        return failure_of(Failed::recording_cut_short);
    settle(c);

    Failure failure = c.writer->finish(c.picture, c.event_time, last_frame_hold, out);
    if (!failure && out.size() > output_limit)
        failure = failure_of(Failed::output_too_large);
    if (failure)
        out.clear();
    return failure;
}

}  // namespace rds2cast
