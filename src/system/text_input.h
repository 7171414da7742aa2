// An input stream in text mode: CR bytes are dropped wherever they stand and
// a 0x1A byte ends the data as if the file ended there.
#pragma once

#include <cstddef>

struct TextInput {
    int fd = -1;
    bool may_wait = false;  // a pipe or a terminal: a read waits where a break ends it
    bool typed = false;     // the keyboard's own terminal: the user types the data
    bool at_end = false;  // the end-of-input indicator: a read found no more data
    bool data_ended = false;  // the end was met: later reads find it at once
    bool failed = false;  // a read error, as distinct from the end
    std::size_t position = 0;
    std::size_t length = 0;
    // The first CR at or after position and the first 0x1A in the buffered
    // bytes (length when there is none), once specials_found: looked for by
    // the first read after a refill that needs them (a reader that takes its
    // lines in place finds them in its own pass), so that a line needs only
    // its line feed looked for.
    bool specials_found = false;
    std::size_t next_cr = 0;
    std::size_t next_eof = 0;
    // Bytes past the buffered ones that a reader may look at (their values
    // are anything), so that a wide load near the end stays in the buffer.
    static constexpr std::size_t slack = 128;
    unsigned char data[(1 << 17) + slack];
    // Instead of the descriptor: bytes in memory, those not read yet
    // (attach_input_to_bytes). Kept after the buffer so that its place, which
    // the wide loads of a line's reading are aligned to, stays where it was.
    const unsigned char *memory = nullptr;
    std::size_t memory_left = 0;
    // Where the buffered bytes stand: the buffer, or the bytes in memory
    // themselves. Those are taken in place a refill at a time while as many
    // as the slack follow; the rest is copied, so that the refills fall
    // where the reads of a file put them.
    const unsigned char *buffered = data;
    std::size_t in_place_left = 0;
};

void attach_input(TextInput &in, int fd);
// Reads the bytes, which outlive the reads, as if they were a file's.
void attach_input_to_bytes(TextInput &in, const unsigned char *bytes, std::size_t size);
// Reads at most max_chars characters, stopping after a line feed. Returns how
// many were stored in dest (no NUL is added). Sets at_end when it meets the
// end of the data, failed on a read error.
std::size_t read_text_line(TextInput &in, char *dest, std::size_t max_chars);
// Passes over line feeds and CR bytes up to the next other byte or the end of
// the data: what reading one blank line after another would do, without the
// lines.
void skip_line_ends(TextInput &in);
// Whether the data ended at a 0x1A byte, as a file written in text mode is
// ended, rather than where the file itself ends (or a read failed).
bool ended_at_end_of_text(const TextInput &in);
// The bytes buffered from the read position, as they stand: CR and 0x1A
// among them are not dropped yet, and none is buffered once the data has
// ended. A reader that finds a line there without either takes it in place
// and passes it with pass_plain_bytes, instead of a read copying it.
inline std::size_t plain_bytes_ahead(const TextInput &in)
{
    return in.data_ended ? 0 : in.length - in.position;
}
inline const unsigned char *bytes_ahead(const TextInput &in)
{
    return in.buffered + in.position;
}
// As a read of n of those bytes, which hold no CR and no 0x1A, would.
inline void pass_plain_bytes(TextInput &in, std::size_t n)
{
    in.position += n;
}
// Buffers more bytes when none is buffered; false once the data has ended.
bool fill_ahead(TextInput &in);
// Passes n of the bytes ahead that a reader took as they stand, CR bytes
// among them (but no 0x1A).
void pass_bytes(TextInput &in, std::size_t n);
void close_input(TextInput &in);
