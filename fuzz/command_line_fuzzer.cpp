// The command line and the recording name derived from a source name.
//
// Input: a flags byte (bit 0 no name opens, bit 1 the recording's name is
// taken, bit 2 the keyboard answers "y", bits 3-4 the screen: a file, a
// Shift JIS terminal, a UTF-8 one, one of an eight-bit locale, where the
// names in the messages go), a byte for the size of the name
// buffer given to the derivation (mod 129), then up to seven arguments
// separated by NUL bytes. Any name opens to a small two-frame depth map.
#include "harness.h"

#include "record/recording_name.h"
#include "text/terminal_encoding.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Whether a backslash stands in the name as a character of its own: in code
// page 932 not the second byte of a double-byte one.
static bool has_backslash(const char *name, std::size_t n, bool shift_jis)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (shift_jis && is_shift_jis_lead(byte) && i + 1 < n &&
            is_shift_jis_trail(static_cast<unsigned char>(name[i + 1]))) {
            ++i;
            continue;
        }
        if (byte == '\\')
            return true;
    }
    return false;
}

static void check_derivation(const std::string &arg, std::size_t size, bool shift_jis)
{
    // Both buffers are exactly as large as they must be, so a read past the
    // source's NUL or a write past size is caught.
    std::size_t length = std::strlen(arg.c_str());
    std::unique_ptr<char[]> source(new char[length + 1]);
    std::memcpy(source.get(), arg.c_str(), length + 1);
    std::unique_ptr<char[]> name(new char[size]);
    if (derive_recording_name(source.get(), name.get(), size, shift_jis) != RecordingName::derived)
        return;
    std::size_t n = strnlen(name.get(), size);
    require(n < size, "a derived name fits its buffer with its NUL");
    require(n >= 4 && std::memcmp(name.get() + n - 4, ".rds", 4) == 0, "a derived name ends in .rds");
    require(!has_backslash(name.get(), n, shift_jis), "a derived name has no directory part");
    require(n <= length + 4, "a derived name is no longer than the source name and .rds");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzBytes in{data, size};
    std::uint8_t flags = in.take();
    std::size_t name_size = in.take() % 129;
    std::string rest = in.rest();
    std::vector<std::string> args;
    std::size_t start = 0;
    while (args.size() < 6) {
        std::size_t nul = rest.find('\0', start);
        if (nul == std::string::npos)
            break;
        args.push_back(rest.substr(start, nul - start));
        start = nul + 1;
    }
    args.push_back(rest.substr(start));

    for (const std::string &arg : args) {
        check_derivation(arg, name_size, false);
        check_derivation(arg, name_size, true);
    }

    MemoryRun r;
    r.source = "0000000000\n0011221100\n\n0000000000\n0122332210\n";
    r.source_missing = flags & 1;
    r.recording_exists = flags & 2;
    r.keys = flags & 4 ? "y" : "";
    static const MemoryRun::Screen screens[4] = {MemoryRun::Screen::file, MemoryRun::Screen::shift_jis_terminal,
                                                 MemoryRun::Screen::utf8_terminal,
                                                 MemoryRun::Screen::eight_bit_terminal};
    r.screen_kind = screens[(flags >> 3) & 3];
    run_in_memory(r, args);
    return 0;
}
