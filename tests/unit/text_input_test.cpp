#include "run_fixture.h"

#include "kernel_path.h"
#include "system/text_input.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TextInput, CrAcrossARefillIsStillDropped)
{
    static TextInput in;
    // One refill takes the buffer but its slack: the first CR is its last byte.
    const std::size_t refill = sizeof in.data - TextInput::slack;
    std::string bytes(refill - 1, '\n');
    bytes += "\r\r9\n";
    attach_input(in, memory_file(bytes));
    char line[200];
    for (std::size_t i = 0; i < refill - 1; ++i)
        ASSERT_EQ(read_text_line(in, line, 126), 1u);
    ASSERT_EQ(read_text_line(in, line, 126), 2u);
    EXPECT_EQ(std::string(line, 2), "9\n");
    EXPECT_EQ(read_text_line(in, line, 126), 0u);
    EXPECT_TRUE(in.at_end);
    EXPECT_FALSE(in.failed);
    close_input(in);
}

struct LineCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> reads;  // what each read stores, until one stores nothing
};

TEST(TextInput, A1AAfterLinesTakenInPlaceStillEndsTheData)
{
    // Lines taken in place, past the stretch looked through for a 0x1A at
    // the first read, and then a read again.
    static TextInput in;
    std::string bytes = "0\n" + std::string(5000, '7') + "\n12\x1a" "34\n";
    attach_input(in, memory_file(bytes));
    char line[200];
    ASSERT_EQ(read_text_line(in, line, 126), 2u);
    ASSERT_GE(plain_bytes_ahead(in), 5001u);
    pass_plain_bytes(in, 5001);
    ASSERT_EQ(read_text_line(in, line, 126), 2u);
    EXPECT_EQ(std::string(line, 2), "12");
    EXPECT_TRUE(in.at_end) << "the 0x1A ends the data";
    close_input(in);
}

TEST(TextInput, LinesAreCutAtLineFeedsAndAtTheLimitWithCrDroppedAnd1AEndingTheData)
{
    const LineCase cases[] = {
        {"CR bytes anywhere", "1\r2\r\r3\n\r\n", {"123\n", "\n"}},
        {"a CR does not count towards the limit", std::string(125, '0') + "\r0\n",
         {std::string(126, '0'), "\n"}},
        {"the limit falls on the line feed", std::string(126, '7') + "\n", {std::string(126, '7'), "\n"}},
        {"a last line without a line feed", "12\n34", {"12\n", "34"}},
        {"0x1A in a line", "12\x1a" "34\n", {"12"}},
        {"0x1A after a CR", "1\r\x1a" "2\n", {"1"}},
        {"0x1A after a line feed", "1\n\x1a" "2\n", {"1\n"}},
        // The 0x1A is looked for a window at a time: one far past the CR.
        {"0x1A far past a CR", "1\r" + std::string(5000, '5') + "\x1a" "6\n",
         [] {
             std::vector<std::string> reads(39, std::string(126, '5'));
             reads[0] = "1" + std::string(125, '5');
             reads.push_back(std::string(5000 - 39 * 126 + 1, '5'));
             return reads;
         }()},
    };
    for (const LineCase &c : cases) {
        static TextInput in;
        attach_input(in, memory_file(c.bytes));
        char line[200];
        for (const std::string &expected : c.reads) {
            std::size_t n = read_text_line(in, line, 126);
            EXPECT_EQ(std::string(line, n), expected) << c.name;
        }
        EXPECT_EQ(read_text_line(in, line, 126), 0u) << c.name;
        EXPECT_TRUE(in.at_end) << c.name;
        EXPECT_EQ(read_text_line(in, line, 126), 0u) << c.name << ": the end stays";
        close_input(in);
    }
}

// What a run's reader takes from the input, line by line: a line in place
// when the bytes ahead hold it whole without a CR or 0x1A, otherwise a read;
// and whether the data ended at a 0x1A. Notes whether the bytes ahead ever
// stood inside [from, to).
std::vector<std::string> lines_taken(TextInput &in, const unsigned char *from, const unsigned char *to, bool &in_place)
{
    std::vector<std::string> lines;
    char line[200];
    for (;;) {
        const std::size_t ahead = plain_bytes_ahead(in);
        const unsigned char *p = bytes_ahead(in);
        in_place = in_place || (ahead > 0 && p >= from && p < to);
        const void *lf = ahead > 0 ? std::memchr(p, '\n', ahead < 126 ? ahead : 126) : nullptr;
        if (lf) {
            const std::size_t n = static_cast<std::size_t>(static_cast<const unsigned char *>(lf) - p) + 1;
            const std::string text(reinterpret_cast<const char *>(p), n);
            if (text.find_first_of("\r\x1a") == std::string::npos) {
                lines.push_back("in place: " + text);
                pass_plain_bytes(in, n);
                continue;
            }
        }
        const std::size_t n = read_text_line(in, line, 126);
        if (n == 0 && in.at_end)
            break;
        lines.push_back(std::string(line, n));
    }
    lines.push_back(ended_at_end_of_text(in) ? "ended at 0x1A" : "ended at the end");
    return lines;
}

TEST(TextInput, BytesInMemoryAreTakenInPlaceAndReadAsAFileOfThemIs)
{
    // Around the edges of the stretches taken in place: each is a refill
    // long and needs the slack's bytes after it, so the last ones are
    // copied into the buffer.
    static TextInput in;
    const std::size_t refill = sizeof in.data - TextInput::slack;
    const std::size_t slack = TextInput::slack;
    auto lines_of = [](std::size_t size) {
        std::string bytes;
        for (std::size_t i = 0; bytes.size() < size; ++i)
            bytes += std::string(i % 125 + 1, static_cast<char>('0' + i % 10)) + "\n";
        bytes.resize(size);
        return bytes;
    };
    struct BytesCase {
        const char *name;
        std::string bytes;
    };
    const BytesCase cases[] = {
        {"a CR as the last byte of a stretch", std::string(refill - 1, '\n') + "\r\r9\n" + lines_of(2 * refill)},
        {"a 0x1A in the slack after a stretch", lines_of(refill + 3) + "\x1a" + lines_of(refill)},
        {"a 0x1A far into the second stretch", lines_of(refill + 5000) + "7\x1a" + lines_of(refill)},
        {"the slack's bytes alone left after two stretches", lines_of(2 * refill + slack - 3) + "12\n"},
        {"one byte short of them: a stretch and the rest copied", lines_of(2 * refill + slack - 4) + "12\n"},
        {"a last line without its line feed in the copied rest", lines_of(3 * refill + 300) + "345"},
        {"CR LF lines throughout", [&] {
             std::string bytes;
             while (bytes.size() < 3 * refill)
                 bytes += std::string(41, '3') + "\r\n";
             return bytes;
         }()},
    };
    for (const BytesCase &c : cases) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
        bool read_in_place = false;
        attach_input(in, memory_file(c.bytes));
        const std::vector<std::string> read = lines_taken(in, bytes, bytes + c.bytes.size(), read_in_place);
        close_input(in);
        bool memory_in_place = false;
        attach_input_to_bytes(in, bytes, c.bytes.size());
        const std::vector<std::string> taken = lines_taken(in, bytes, bytes + c.bytes.size(), memory_in_place);
        close_input(in);
        EXPECT_EQ(taken, read) << c.name;
        EXPECT_TRUE(memory_in_place) << c.name << ": the bytes in memory are taken where they stand, not copied";
        EXPECT_FALSE(read_in_place) << c.name;
    }
}

TEST(TextInput, PassingLineEndsStopsAtTheFirstOtherByteWhereverItFalls)
{
    // Runs of every length around the widths looked at, at every place in
    // the wide loads, across a refill, and up to the end; on each kernel
    // path the processor has.
    static TextInput in;
    const std::size_t refill = sizeof in.data - TextInput::slack;
    for (KernelPath path : kernel_paths) {
        const KernelPathTaken taken(path);
        for (std::size_t lead : {std::size_t{0}, std::size_t{7}, refill - 40}) {
            for (std::size_t ends = 0; ends <= 80; ++ends) {
                std::string run;
                for (std::size_t i = 0; i < ends; ++i)
                    run += i % 5 == 3 ? '\r' : '\n';
                for (const char *after : {"9\n", "\x1a" "9\n", ""}) {
                    attach_input(in, memory_file(std::string(lead, '5') + "\n" + run + after));
                    static char line[1 << 18];
                    ASSERT_EQ(read_text_line(in, line, lead + 1), lead + 1);
                    skip_line_ends(in);
                    std::size_t n = read_text_line(in, line, 126);
                    const std::string expected = after[0] == '9' ? "9\n" : "";
                    EXPECT_EQ(std::string(line, n), expected)
                        << "lead " << lead << ", " << ends << " line ends, path " << int(kernel_path());
                    close_input(in);
                }
            }
        }
    }
}

}  // namespace
