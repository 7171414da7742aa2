#include "rds2cast/conversion.h"

#include "base/drawn_bytes.h"
#include "base/line_buffer.h"
#include "console/terminal_output.h"
#include "console/terminal_sequences.h"
#include "rds2cast/animated_svg.h"
#include "rds2cast/asciicast.h"
#include "rds2cast/picture.h"
#include "rds2cast/recording_start.h"
#include "rds2cast/utf8_mending.h"
#include "rds2cast/writers/gif_frames.h"
#include "rds2cast/writers/html.h"
#include "record/recording_pieces.h"

namespace {

// What one step can add past the limit before it is looked at: a piece of a
// cast, or at a frame of an SVG a version of every line (128 lines of 256
// characters escaped). What is made is given that much room beyond the
// limit at the start, and is never moved as it grows.
constexpr std::size_t step_room = std::size_t{256} << 10;

struct Conversion {
    Conversion(const ConversionOptions &asked, const std::string &name, std::size_t limit);

    const ConversionOptions &options;
    const std::string &title;
    std::size_t output_limit;
    std::size_t frame_size_at_least;  // what the cast or the SVG takes besides its frames

    // What kiroman's screen sends a terminal (of no set size: nothing cut).
    TerminalOutput terminal;
    std::string passed;  // what the terminal is sent of the piece, line feeds as CR LF
    Utf8Mending mending;
    std::string sent;  // the same made valid UTF-8: what the terminal gets
    Picture picture;

    bool begun = false;  // the first piece began a recording
    ConversionEnd end = ConversionEnd::converted;
    bool paused = false;
    long long event_time = 0;  // ms: when the bytes since the last pause are sent

    std::string events;  // the cast's events so far, the last one open
    SvgAnimation svg;
    GifFrames gif;

    bool svg_wanted() const
    {
        return options.format == ConversionFormat::svg;
    }
    bool gif_wanted() const
    {
        return options.format == ConversionFormat::gif;
    }
    // A page plays the cast.
    bool cast_wanted() const
    {
        return options.format == ConversionFormat::asciicast || options.format == ConversionFormat::html;
    }
};

std::size_t least_besides_frames(const ConversionOptions &options, const std::string &title)
{
    switch (options.format) {
    case ConversionFormat::svg:
        return svg_frame_size_at_least(title);
    case ConversionFormat::html:
        return cast_header_size_at_least(title) + html_page_size_at_least(title);
    case ConversionFormat::gif:
        return 0;
    case ConversionFormat::asciicast:
        break;
    }
    return cast_header_size_at_least(title);
}

void pass(void *context, const char *bytes, std::size_t size);

Conversion::Conversion(const ConversionOptions &asked, const std::string &name, std::size_t limit)
    : options(asked), title(name), output_limit(limit),
      frame_size_at_least(least_besides_frames(asked, name))
{
    if (!gif_wanted())
        (svg_wanted() ? svg.body : events).reserve(limit + step_room);
    terminal.filter.encoding = TerminalEncoding::utf8;
    terminal.view.utf8 = true;
    terminal.sink = pass;
    terminal.context = this;
}

void pass(void *context, const char *bytes, std::size_t size)
{
    // Text mode, as the screen writes it (console/text_output.h).
    std::string &passed = static_cast<Conversion *>(context)->passed;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n')
            passed += '\r';
        passed += bytes[i];
    }
}

// The terminal gets the bytes: they are drawn on the picture and go into
// the current event.
void send(Conversion &c, const char *bytes, std::size_t size)
{
    c.sent.clear();
    mend_utf8(c.mending, bytes, size, c.sent);
    draw_on_picture(c.picture, c.sent.data(), c.sent.size());
    if (c.cast_wanted())
        append_json_text(c.events, c.sent.data(), c.sent.size());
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
    const std::size_t made = c.svg_wanted()   ? svg_size_at_least(c.svg)
                             : c.gif_wanted() ? gif_frames_size(c.gif)
                                              : c.events.size();
    if (made + c.frame_size_at_least <= c.output_limit)
        return true;
    c.end = ConversionEnd::too_large;
    return false;
}

bool pause_at_marker(void *context)
{
    Conversion &c = *static_cast<Conversion *>(context);
    const long hold = c.paused ? c.options.frame_delay : first_frame_hold;
    // A frame held for no time is never seen.
    if (c.svg_wanted() && hold > 0)
        show_frame(c.svg, c.picture, c.event_time);
    if (c.gif_wanted() && hold > 0)
        keep_gif_frame(c.gif, c.picture, hold);
    if (c.cast_wanted()) {
        append_event_end(c.events);
        append_frame_marker(c.events, c.event_time);
        append_event_start(c.events, c.event_time + hold);
    }
    c.event_time += hold;
    c.paused = true;
    return within_limit(c);
}

bool show_piece(void *context, const char *text, std::size_t size)
{
    Conversion &c = *static_cast<Conversion *>(context);
    if (!c.begun && !begins_recording(text, size)) {
        c.end = ConversionEnd::not_a_recording;
        return false;
    }
    c.begun = true;
    send_filtered(c, text, size);
    return within_limit(c);
}

// The end of a run on a terminal, as kiroman's screen ends it
// (console/terminal_output.h): nothing of an unfinished sequence, the cursor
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

ConversionEnd convert_recording(TextInput &source, const ConversionOptions &options, const std::string &title,
                                std::string &out, std::size_t output_limit)
{
    out.clear();
    Conversion c(options, title, output_limit);
    if (c.cast_wanted())
        append_event_start(c.events, 0);
    send(c, terminal_autowrap_off, sizeof terminal_autowrap_off - 1);

    LineBuffer line;
    switch (walk_recording(source, line, {pause_at_marker, show_piece}, &c)) {
    case PlaybackEnd::read_failed:
        return ConversionEnd::read_failed;
    case PlaybackEnd::handed_over:
        return c.end;
    case PlaybackEnd::data_ended:
        break;
    }
    if (!c.begun)
        return ConversionEnd::not_a_recording;
    if (!ended_at_end_of_text(source))
        return ConversionEnd::cut_short;
    settle(c);

    if (c.svg_wanted()) {
        show_frame(c.svg, c.picture, c.event_time);
        if (!within_limit(c) ||
            !finish_svg(c.svg, c.picture, c.event_time + last_frame_hold, title, output_limit, out))
            return ConversionEnd::too_large;
    } else if (c.gif_wanted()) {
        keep_gif_frame(c.gif, c.picture, last_frame_hold);
        if (!within_limit(c))
            return ConversionEnd::too_large;
        switch (make_gif(c.gif, c.picture, options.gif, output_limit - gif_frames_size(c.gif), out)) {
        case GifEnd::made:
            break;
        case GifEnd::too_large:
            return ConversionEnd::too_large;
        case GifEnd::no_font:
            return ConversionEnd::no_font;
        }
    } else {
        append_event_end(c.events);
        append_frame_marker(c.events, c.event_time);
        // Held as the SVG and the GIF hold it: a player that loops would
        // otherwise start again the moment the last frame is drawn.
        append_cast_end(c.events, c.event_time + last_frame_hold);
        put_cast_header_first(c.events, picture_width(c.picture), picture_height(c.picture), title);
        if (options.format == ConversionFormat::html && !make_html_page(c.events, title, output_limit))
            return ConversionEnd::too_large;
        out.swap(c.events);
    }
    if (out.size() > output_limit) {
        out.clear();
        return ConversionEnd::too_large;
    }
    return ConversionEnd::converted;
}
