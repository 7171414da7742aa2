// rds2cast's conversion of arbitrary bytes, to a cast and to an SVG, and
// each cast made to the page that plays it.
//
// Input: a flags byte (bits 0-3 the pace: mod 10, 0 "/V", 1-9 "/V1".."/V9";
// bit 4 an SVG; bit 5 the recording arrives in pieces; bit 6 the
// recording's own start put before the bytes, bit 7 its 0x1A after them,
// so that most inputs are taken as recordings), a byte for the limit on
// what is made (1 to 256 KiB), when bit 5 is set a count of pieces (mod 8,
// plus 1) and their sizes (each byte plus 1), then the bytes.
//
// Properties: what is made is valid UTF-8 and, as a cast, JSON lines a
// player takes (a header, then output events in time), whose text holds
// nothing but the picture's sequences inside autowrap's frame; as an SVG,
// well-formed XML. It is never over the limit and is empty unless the
// conversion succeeded, and the limit is exact: what is made converts under a
// limit of its own size and is refused under one byte less. How the reads
// are cut changes nothing. The cast holds what kiroman /V sends a terminal,
// with a pause where each event ends. And the picture drawn from the bytes
// keeps its cursor on its grid and marks every line that changed between
// the cuts, which are all an SVG looks at. The page holds the cast as it
// is but for each '<', which nothing in it can then end the element with.
#include "harness.h"

#include "system/terminal_sequences.h"
#include "rds2cast/conversion/conversion.h"
#include "rds2cast/picture/picture.h"
#include "rds2cast/writers/html.h"

#include <libxml/parser.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace rds2cast;

namespace {

struct Made {
    Failed end;
    std::string out;
};

Made convert(const std::string &bytes, const std::vector<std::size_t> &pieces, const ConversionOptions &options,
             std::size_t limit)
{
    static TextInput source;
    attach_input(source, pieces.empty() ? memory_file(bytes) : piecewise_file(bytes, pieces));
    Made made{Failed::nothing, {}};
    made.end = convert_recording(source, options, "p.rds", made.out, limit).what;
    close_input(source);
    return made;
}

bool starts_with(const std::string &s, const std::string &start)
{
    return s.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The text the events hold, in order, and how many there are.
struct CastEvents {
    std::string text;
    std::size_t count = 0;
};

CastEvents require_valid_cast(const std::string &cast)
{
    require(ends_with(cast, "\n"), "a cast ends with a line feed");
    std::istringstream lines(cast);
    std::string line;
    std::getline(lines, line);
    // Invalid UTF-8 in a string fails the parse as any other fault.
    const nlohmann::json header = nlohmann::json::parse(line, nullptr, false);
    require(header.is_object() && header["version"] == 2, "the header is an asciicast v2 object");
    require(header["width"].is_number_integer() && header["width"] >= 1 && header["width"] <= max_picture_columns,
            "the width is a picture's");
    require(header["height"].is_number_integer() && header["height"] >= 1 && header["height"] <= max_picture_lines,
            "the height is a picture's");
    require(header["title"] == "p.rds", "the title is the recording's name");
    CastEvents events;
    double last_time = 0;
    double frame_time = 0;  // the last frame's, before the event that ends the cast
    bool marker_due = false;
    bool last_empty = false;
    while (std::getline(lines, line)) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        require(event.is_array() && event.size() == 3 && event[0].is_number() && event[2].is_string(),
                "an event is [time, type, text]");
        const double time = event[0];
        if (marker_due) {
            // Each frame's output is followed by its marker, at its time.
            require(event[1] == "m" && event[2] == "" && time == last_time, "a frame's marker follows it");
            marker_due = false;
            continue;
        }
        require(event[1] == "o", "an output event follows a marker");
        require(time >= last_time && (events.count > 0 || time == 0), "the events start at 0 and go forward");
        frame_time = last_time;
        last_time = time;
        last_empty = event[2] == "";
        events.text += event[2].get<std::string>();
        ++events.count;
        marker_due = true;
    }
    // The end: an empty event with no marker, once the last frame has been
    // held 3 s (whole milliseconds in decimal: exact to well below one).
    require(marker_due && last_empty && events.count >= 2, "a cast has an event, and ends with an empty one");
    require(last_time - frame_time > 2.9995 && last_time - frame_time < 3.0005, "the last frame is held 3 s");
    --events.count;
    require(starts_with(events.text, terminal_autowrap_off) && ends_with(events.text, terminal_autowrap_on),
            "the events are framed by autowrap off and on");
    const std::size_t frame = sizeof terminal_autowrap_off - 1;
    require_only_picture_sequences(events.text.substr(frame, events.text.size() - 2 * frame), TerminalEncoding::utf8);
    return events;
}

void require_valid_svg(const std::string &svg)
{
    xmlDocPtr document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "p.svg", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    require(document != nullptr, "the SVG is well-formed XML in UTF-8");
    xmlFreeDoc(document);
}

bool ascii(const std::string &s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// kiroman /V9 on a UTF-8 terminal: its first pause takes a key (the
// keyboard has ended, so it goes on at once), every later one is timed.
void require_what_playback_sends(const std::string &recording, const CastEvents &events)
{
    MemoryRun r;
    r.source = recording;
    r.screen_kind = MemoryRun::Screen::utf8_terminal;
    run_in_memory(r, {"/V9", "p.rds"});
    require(r.status == 0, "playback ends well");
    // Where mending changes nothing, the bytes are the same, autowrap's
    // framing too.
    if (ascii(r.screen))
        require(events.text == r.screen, "the cast holds what playback sends a terminal");
    const std::size_t pauses = events.count - 1;
    require(pauses == (r.pauses.empty() && pauses == 0 ? 0 : r.pauses.size() + 1),
            "an event ends at every pause of playback");
}

void require_picture_keeps_to_its_grid(const std::string &bytes, const std::vector<std::size_t> &pieces)
{
    Picture picture;
    const std::size_t cells = picture.cells.size();
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const std::size_t left = bytes.size() - at;
        const std::size_t n = i < pieces.size() && pieces[i] < left ? pieces[i] : left;
        draw_on_picture(picture, bytes.data() + at, n);
        at += n;
        require(picture.line >= 0 && picture.line < max_picture_lines && picture.column >= 0 &&
                    picture.column < max_picture_columns,
                "the picture's cursor stays on its grid");
        require(picture.lines_needed <= max_picture_lines && picture.columns_needed <= max_picture_columns &&
                    picture.cells.size() == cells,
                "the picture needs no more than its grid");
    }
}

// A line's cells, as a writer reads them.
std::u32string cells_of(const Picture &picture, int line)
{
    const PictureLine cells = picture_cells(picture, line);
    return {cells.cells, cells.size};
}

void require_changes_marked(const std::string &bytes, const std::vector<std::size_t> &pieces)
{
    static Picture picture;
    picture = Picture();
    std::vector<std::u32string> taken(max_picture_lines);
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
        const std::size_t size = k < pieces.size() ? std::min(pieces[k], bytes.size() - at) : bytes.size() - at;
        draw_on_picture(picture, bytes.data() + at, size);
        at += size;
        const PictureLines marked = take_changed_lines(picture);
        for (std::size_t line = 0; line < taken.size(); ++line) {
            std::u32string now = cells_of(picture, static_cast<int>(line));
            require(marked.test(line) || now == taken[line], "every line that changed is marked");
            taken[line] = std::move(now);
        }
    }
}

// The page of the cast, under a limit it fits whatever the cast holds (each
// byte '<' at the most, which grows by 5).
void require_page_holds_cast(const std::string &recording, ConversionOptions options, const std::string &cast)
{
    if (!html_page_possible())
        return;
    options.format = CastFormat::html;
    const Made page = convert(recording, {}, options, html_page_size_at_least("p.rds") + 6 * cast.size());
    require(page.end == Failed::nothing, "a page is made of what a cast is made of");
    const std::string start = "<script type=\"text/plain\" id=\"cast\">";
    const std::size_t at = page.out.find(start);
    require(at != std::string::npos, "the page holds the cast");
    std::string escaped;
    for (char c : cast)
        escaped += c == '<' ? std::string("\\u003c") : std::string(1, c);
    require(page.out.compare(at + start.size(), escaped.size(), escaped) == 0 &&
                page.out.compare(at + start.size() + escaped.size(), 9, "</script>") == 0,
            "the page holds the cast as it is, each '<' escaped");
    std::string lowered = page.out;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t ends = 0;
    for (std::size_t p = lowered.find("</script"); p != std::string::npos; p = lowered.find("</script", p + 1))
        ++ends;
    require(ends == 3, "nothing in the cast ends its element");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzBytes in{data, size};
    const std::uint8_t flags = in.take();
    ConversionOptions options;
    const int pace = flags % 16 % 10;
    options.frame_delay = pace == 0 ? 0 : (10 - pace) * milliseconds_per_delay_step;
    options.format = flags & 16 ? CastFormat::svg : CastFormat::asciicast;
    const std::size_t limit = (static_cast<std::size_t>(in.take()) + 1) << 10;
    std::vector<std::size_t> pieces;
    if (flags & 32)
        pieces = take_pieces(in);
    std::string recording = in.rest();
    if (flags & 64)
        recording.insert(0, "\x1b[2J\x1b[>5h");
    if (flags & 128)
        recording += '\x1a';

    require_picture_keeps_to_its_grid(recording, pieces);
    const Made made = convert(recording, pieces, options, limit);
    require(made.out.size() <= limit, "nothing made is over the limit");
    require(made.out.empty() == (made.end != Failed::nothing), "something is made only by a conversion");
    if (!pieces.empty()) {
        const Made whole = convert(recording, {}, options, limit);
        require(whole.end == made.end && whole.out == made.out, "the cut of the reads changes nothing made");
    }
    require_changes_marked(recording, pieces);
    if (made.end != Failed::nothing)
        return 0;
    const Made exactly = convert(recording, {}, options, made.out.size());
    require(exactly.end == Failed::nothing && exactly.out == made.out, "what is made fits its own size");
    require(convert(recording, {}, options, made.out.size() - 1).end == Failed::output_too_large,
            "a byte less is too little");
    if (options.format == CastFormat::svg) {
        require_valid_svg(made.out);
    } else {
        require_what_playback_sends(recording, require_valid_cast(made.out));
        require_page_holds_cast(recording, options, made.out);
    }
    return 0;
}
