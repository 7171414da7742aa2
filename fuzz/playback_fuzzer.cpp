// Playback (/V) of arbitrary bytes.
//
// Input: a flags byte (bit 0 /K, bits 1-4 the speed: mod 11, 0 "/V", 1-9
// "/V1".."/V9", 10 "/V:"; bit 5 the recording arrives in pieces), the
// keys-and-screen byte with its key bytes, when bit 5 is set a count of
// pieces (mod 8, plus 1) and their sizes (each byte plus 1), then the
// recording.
#include "harness.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzBytes in{data, size};
    std::uint8_t flags = in.take();
    int speed = ((flags >> 1) & 15) % 11;
    std::vector<std::string> args;
    if (flags & 1)
        args.push_back("/K");
    if (speed == 0)
        args.push_back("/V");
    else if (speed == 10)
        args.push_back("/V:");
    else
        args.push_back(std::string("/V") + static_cast<char>('0' + speed));
    args.push_back("p.rds");
    MemoryRun r;
    take_keys_and_screen(in, r);
    if (flags & 32)
        r.pieces = take_pieces(in);
    r.source = in.rest();
    run_in_memory(r, args);
    require_same_in_one_read(r, args);

    require(r.status == 0, "a recording in memory always plays to its end");
    require(!r.recorded, "playback records nothing");
    long step = speed >= 1 && speed <= 9 ? 100L * (10 - speed) : 0;
    for (long ms : r.pauses)
        require(step > 0 && ms == step, "a pause lasts the speed's delay");
    // Text mode both ways: the 0x1A ended the data, CR was dropped on reading
    // and every line feed goes out as CR LF.
    for (std::size_t i = 0; i < r.screen.size(); ++i) {
        char c = r.screen[i];
        require(c != '\x1a', "nothing after the 0x1A is shown");
        if (c == '\r')
            require(i + 1 < r.screen.size() && r.screen[i + 1] == '\n', "a CR goes out only before a LF");
        if (c == '\n')
            require(i > 0 && r.screen[i - 1] == '\r', "a LF goes out as CR LF");
    }
    return 0;
}
