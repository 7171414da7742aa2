#include "run_fixture.h"

#include "console/text_input.h"
#include "console/text_output.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(TextOutput, EveryLineFeedLeavesAsCrLfAcrossTheBuffer)
{
    static TextOutput out;
    int fd = memory_file("");
    attach_output(out, fd);
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        put_text(out, "ab\n", 3);
        expected += "ab\r\n";
    }
    put_byte(out, '\n');
    expected += "\n";
    flush_output(out);
    EXPECT_EQ(file_contents(fd), expected);
    EXPECT_FALSE(out.failed);
    close(fd);
}

TEST(TextOutput, AFullDiskShowsWhenClosed)
{
    static TextOutput out;
    int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    attach_output(out, fd);
    put_text(out, "row\n", 4);
    EXPECT_FALSE(close_output(out));
}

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

}  // namespace
