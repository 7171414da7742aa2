#include "run_fixture.h"

#include "console/text_input.h"

#include <string>
#include <vector>

namespace {

TEST(TextInput, CrAcrossARefillIsStillDropped)
{
    static TextInput in;
    std::string bytes(sizeof in.data - 1, '\n');
    bytes += "\r\r9\n";
    attach_input(in, memory_file(bytes));
    char line[200];
    for (std::size_t i = 0; i < sizeof in.data - 1; ++i)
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

}  // namespace
