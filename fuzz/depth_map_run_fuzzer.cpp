// A whole run on a depth map: animation with and without a recording, and
// the first-frame listing; the same run by the plain build draws the same.
//
// Input: a flags byte (bit 0 /K, bit 1 /P, bit 2 /S, bit 3 the recording's
// name is taken, bits 4-5 the source's name, bit 6 the source arrives in
// pieces), the keys-and-screen byte with its key bytes, when bit 6 is set a
// count of pieces (mod 8, plus 1) and their sizes (each byte plus 1), then the
// depth map.
#include "harness.h"

#include <cstdint>

static const char *const source_names[4] = {
    "pic.txt",
    "PIC",
    "pic.rds",  // looks like a recording: refused
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",  // 124: no room for ".rds"
};

static std::vector<std::string> arguments(std::uint8_t flags, bool save)
{
    std::vector<std::string> args;
    if (flags & 1)
        args.push_back("/K");
    if (flags & 2)
        args.push_back("/P");
    if (save)
        args.push_back("/S");
    args.push_back(source_names[(flags >> 4) & 3]);
    return args;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzBytes in{data, size};
    std::uint8_t flags = in.take();
    MemoryRun r;
    r.recording_exists = flags & 8;
    take_keys_and_screen(in, r);
    if (flags & 64)
        r.pieces = take_pieces(in);
    r.source = in.rest();
    std::vector<std::string> args = arguments(flags, flags & 4);
    run_in_memory(r, args);
    require_same_in_one_read(r, args);

    // The fast paths (lines taken in place, rows built sixteen cells at a
    // time or taken over) draw exactly what the plain build draws.
    MemoryRun plain_build = same_inputs_as(r);
    plain_build.plain = true;
    run_in_memory(plain_build, args);
    require(plain_build.status == r.status, "the plain build ends with the same status");
    require(plain_build.screen == r.screen, "the plain build draws the same screen");
    require(plain_build.recording == r.recording, "the plain build records the same");

    if (!r.recorded || r.recording_exists)
        return 0;
    // The recording holds everything drawn and nothing else: it is the start
    // of the screen (of a file: a terminal is shown its own sequences), then
    // the 0x1A; and the same run without it draws the same.
    require(!r.recording.empty() && r.recording.back() == '\x1a', "a recording ends with 0x1A");
    std::string drawn = r.recording.substr(0, r.recording.size() - 1);
    if (r.screen_kind == MemoryRun::Screen::file)
        require(r.screen.compare(0, drawn.size(), drawn) == 0, "the recording is what the screen shows");
    MemoryRun plain = same_inputs_as(r);
    run_in_memory(plain, arguments(flags, false));
    require(plain.status == r.status, "a recording changes no status");
    require(plain.screen == r.screen, "a recording changes nothing on the screen");
    return 0;
}
