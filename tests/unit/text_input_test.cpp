#include "run_fixture.h"

#include "console/processor.h"
#include "console/text_input.h"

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

TEST(TextInput, PassingLineEndsStopsAtTheFirstOtherByteWhereverItFalls)
{
    // Runs of every length around the widths looked at, at every place in
    // the wide loads, across a refill, and up to the end; the narrower way
    // too, where the processor offers the wider one.
    static TextInput in;
    const std::size_t refill = sizeof in.data - TextInput::slack;
    const signed char asked = processor_has_avx2() ? 1 : 0;
    for (signed char wide : {asked, static_cast<signed char>(0)}) {
        processor_avx2 = wide;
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
                        << "lead " << lead << ", " << ends << " line ends, wide " << int(wide);
                    close_input(in);
                }
            }
        }
    }
    processor_avx2 = asked;
}

}  // namespace
