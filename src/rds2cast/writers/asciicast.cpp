/*
 * Builds a terminal recording as text in one growing string that, between calls, ends inside an
 * open output event. The constructor opens the first event, sent bytes are escaped straight into
 * it, and each frame closes it and opens the next. Finishing closes the last one and only then
 * inserts the header, since the picture's size is read at that point.
 */
#include "rds2cast/writers/asciicast.h"

#include <cstdio>

namespace rds2cast {

void append_json_text(std::string &out, const char *text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        // Unsigned, or where char is signed the bytes of multibyte UTF-8 would compare below 0x20
        // and be escaped.
        const unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                const char escaped[] = {'\\', 'u', '0', '0', "0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 15]};
                out.append(escaped, sizeof escaped);
            } else {
                out.push_back(c);
            }
        }
    }
}

namespace {

void append_cast_header(std::string &out, int width, int height, const std::string &title)
{
    // Fixed text and two ints need at most 71 bytes; the title, of any length, is appended
    // separately.
    char size[96];
    std::snprintf(size, sizeof size, "{\"version\": 2, \"width\": %d, \"height\": %d, \"title\": \"", width, height);
    out += size;
    append_json_text(out, title.data(), title.size());
    out += "\"}\n";
}

}  // namespace

void put_cast_header_first(std::string &cast, int width, int height, const std::string &title)
{
    std::string header;
    append_cast_header(header, width, height, title);
    cast.insert(0, header);
}

std::size_t cast_header_size_at_least(const std::string &title)
{
    // A picture is at least a cell.
    std::string header;
    // One-digit sizes give the shortest header; 80 by 24 takes two bytes more.
    append_cast_header(header, 1, 1, title);
    return header.size();
}

namespace {

void append_event_time(std::string &out, long long milliseconds, const char *type)
{
    // The time as a decimal of whole milliseconds, the same in any locale.
    char time[48];
    // 1500 gives 1.500; the padding keeps 1005 from reading as 1.5.
    std::snprintf(time, sizeof time, "[%lld.%03lld, \"%s\", \"", milliseconds / 1000, milliseconds % 1000, type);
    out += time;
}

}  // namespace

void append_event_start(std::string &out, long long milliseconds)
{
    append_event_time(out, milliseconds, "o");
}

void append_frame_marker(std::string &out, long long milliseconds)
{
    append_event_time(out, milliseconds, "m");
    append_event_end(out);
}

void append_event_end(std::string &out)
{
    out += "\"]\n";
}

// Only a reference to name is kept, so the string must outlive the writer.
AsciicastWriter::AsciicastWriter(const std::string &name, std::size_t bound)
    : title(name), header_at_least(cast_header_size_at_least(name))
{
    events.reserve(bound + step_room);
    append_event_start(events, 0);
}

void AsciicastWriter::take_sent(const char *bytes, std::size_t size)
{
    append_json_text(events, bytes, size);
}

void AsciicastWriter::take_frame(Picture &, long long from, long long duration)
{
    append_event_end(events);
    append_frame_marker(events, from);
    // With from 1000 and duration 500, the marker stands at 1.000 and the next bytes at 1.500.
    append_event_start(events, from + duration);
}

std::size_t AsciicastWriter::size_at_least() const
{
    return events.size() + header_at_least;
}

Failure AsciicastWriter::finish(Picture &picture, long long from, long long duration, std::string &out)
{
    // The last frame ends in an empty event, held as the SVG and the GIF
    // hold it: a player that loops would otherwise start again the moment
    // the last frame is drawn.
    take_frame(picture, from, duration);
    append_event_end(events);
    put_cast_header_first(events, picture_width(picture), picture_height(picture), title);
    out.swap(events);
    return {};
}

}  // namespace rds2cast
