// asciicast v2, as asciinema and asciinema-player read it: a header line (a
// JSON object with the version, the terminal's size and a title), then one
// event a line: an output event, [seconds, "o", text], the text
// JSON-escaped, and after each frame's a marker, [seconds, "m", ""], which a
// player steps to (its "[" and "]" keys) and a terminal player passes over.
// A cast lasts until its last event: an empty output event ends it once the
// last frame has been held.
#pragma once

#include "rds2cast/writers/writer.h"

#include <cstddef>
#include <string>

namespace rds2cast {

// The text must be valid UTF-8: it is written as it is but for the quote,
// the backslash and the control characters, which are escaped.
void append_json_text(std::string &out, const char *text, std::size_t size);

// The header goes before the events already written, in the same memory.
void put_cast_header_first(std::string &cast, int width, int height, const std::string &title);
// The least the header takes, whatever the size it gives.
std::size_t cast_header_size_at_least(const std::string &title);
// An output event is written as its text comes: its start with the time,
// the text in as many parts as it comes in, and its end.
void append_event_start(std::string &out, long long milliseconds);
void append_event_end(std::string &out);
// A frame ends at the time: a marker stands on it.
void append_frame_marker(std::string &out, long long milliseconds);

// A frame is an event: the bytes sent since the last pause, at the time they
// are sent, and its marker.
class AsciicastWriter final : public Writer {
public:
    AsciicastWriter(const std::string &title, std::size_t bound);
    void take_sent(const char *bytes, std::size_t size) override;
    void take_frame(Picture &picture, long long from, long long duration) override;
    std::size_t size_at_least() const override;
    Failure finish(Picture &picture, long long from, long long duration, std::string &out) override;

private:
    const std::string &title;
    std::size_t header_at_least;
    std::string events;  // the events so far, the last one open
};

}  // namespace rds2cast
