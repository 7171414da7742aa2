// One run of the tool inside a fuzzer's process, exactly as main starts it,
// with everything it reaches outside the process held in memory: the screen,
// the keyboard, the file any name opens to, the recording. The end of the
// run comes back here instead of ending the process. A broken property
// stops the fuzzer with a finding (require, tests/support/memory_console.h).
#pragma once

#include "memory_console.h"

#include "text/terminal_encoding.h"
#include "terminal/terminal_view.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MemoryRun {
    // Set before the run.
    std::string source;             // what any name given opens to
    // When not empty, the source arrives in reads of these sizes (each at
    // least 1), the rest of it in one more, as from a pipe, so that lines
    // and CR LF pairs are split across refills; otherwise in one read.
    std::vector<std::size_t> pieces;
    bool source_missing = false;    // no name opens at all
    bool recording_exists = false;  // the recording's name is taken
    std::string keys;               // the keyboard gives these, then ends
    // The plain kernel path: copying reads, rows cell by cell, no row taken
    // over (kernels/dispatch.h); the run takes it through the dispatch.
    bool plain = false;
    // The screen and keyboard as a terminal shows and sends them (cursor
    // sequences translated, messages and kana keys in UTF-8 or Shift JIS),
    // as the run sets them up when it finds one; otherwise as a file. The
    // terminal of an eight-bit locale (C, ISO-8859) is shown what a UTF-8
    // one is, less every byte it would take as a C1 control.
    enum class Screen { file, shift_jis_terminal, utf8_terminal, eight_bit_terminal } screen_kind = Screen::file;
    int columns = 0;  // a terminal's size as it tells it; 0: it does not
    int lines = 0;

    // Found after the run.
    int status = -1;
    std::string screen;
    bool recorded = false;  // a recording was created
    std::string recording;
    std::vector<long> pauses;  // what playback's pauses asked the clock for
};

// args are the arguments after the program's name. Each one reaches the tool
// in a block of its own exact size, so that a read past its NUL is caught.
void run_in_memory(MemoryRun &r, const std::vector<std::string> &args);

// What a terminal was sent holds text, the line ends, tabs and backspaces,
// and only the sequences a picture is drawn with; never a C1 control as the
// encoding makes one (in UTF-8, 0xC2 and 0x80..0x9F; in Shift JIS, a byte
// 0x80..0x9F that is no part of a two-byte character; in an eight-bit
// locale, any byte 0x80..0x9F). Written apart from the filter that makes it
// so.
void require_only_picture_sequences(const std::string &shown, TerminalEncoding encoding);

// Whatever was drawn, the places a terminal's view keeps stay within its
// arrays.
void require_view_within_its_arrays(const TerminalView &view);

// The fuzzer's bytes as a cursor: take() runs dry as 0, rest() is what is
// left.
struct FuzzBytes {
    const std::uint8_t *data;
    std::size_t size;
    std::uint8_t take();
    std::string take(std::size_t n);
    std::string rest();
};

// A run set up as r was (the same source, keys, screen and recording name,
// the same build), its source arriving in one read.
MemoryRun same_inputs_as(const MemoryRun &r);
// Runs r again with its source in one read, and requires the same run: how
// the reads cut the data changes nothing of what the tool does.
void require_same_in_one_read(const MemoryRun &r, const std::vector<std::string> &args);

// A byte for keys and screen: bits 0-3 a count of key bytes (the bytes that
// follow), bits 4-5 the screen: a file, a Shift JIS terminal, one of an
// eight-bit locale or a UTF-8 one (so bit 4 alone a Shift JIS terminal, both
// bits a UTF-8 one), bits 6-7 the terminal's size: none told, 40 x 10,
// 80 x 24 or 200 x 60.
void take_keys_and_screen(FuzzBytes &in, MemoryRun &r);

// A count (mod 8, plus 1) and that many sizes (1..256), from the bytes.
std::vector<std::size_t> take_pieces(FuzzBytes &in);
