#include "run_fixture.h"

#include "system/text_output.h"

#include <string>
#include <vector>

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

TEST(TextOutput, AFailedCloseShowsAfterEveryWriteWentWell)
{
    // The descriptor is closed behind the output's back once its bytes are
    // out: the close the output makes is then refused, and nothing else is.
    static TextOutput out;
    int fd = memory_file("");
    attach_output(out, fd);
    put_text(out, "row\n", 4);
    flush_output(out);
    ASSERT_FALSE(out.failed);
    ASSERT_EQ(file_contents(fd), "row\r\n");
    ASSERT_EQ(close(fd), 0);
    EXPECT_FALSE(close_output(out));
}

TEST(TextOutput, ALineFeedOnEveryPlaceAroundTheBufferEdgeLeavesAsCrLf)
{
    // Leading bytes put the line feed, whose CR LF takes two bytes of the
    // buffer, on each place from well before its last byte to just after it;
    // once in the same write as the bytes before it, once in a write of its own.
    static TextOutput out;
    const std::size_t edge = sizeof out.data;
    for (std::size_t lead = edge - 4; lead <= edge + 3; ++lead) {
        for (bool apart : {false, true}) {
            int fd = memory_file("");
            attach_output(out, fd);
            std::string text(lead, 'a');
            if (apart) {
                put_text(out, text.data(), text.size());
                put_text(out, "\nb\n", 3);
            } else {
                text += "\nb\n";
                put_text(out, text.data(), text.size());
            }
            flush_output(out);
            ASSERT_EQ(file_contents(fd), std::string(lead, 'a') + "\r\nb\r\n") << "lead " << lead << (apart ? ", apart" : "");
            close(fd);
        }
    }
}

}  // namespace
