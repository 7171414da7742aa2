#include "run_fixture.h"

#include "base/line_reader.h"

#include <unistd.h>

namespace {

using LineReader = RunFixture;

TEST_F(LineReader, AReadLeavesEarlierBytesBehindItsNul)
{
    source_holds("1234567\n12\n");
    ASSERT_TRUE(read_line(run));
    ASSERT_TRUE(read_line(run));
    EXPECT_STREQ(run.line.text, "12\n");
    EXPECT_EQ(std::string(run.line.text + 4, 4), "567\n");
    EXPECT_EQ(run.line.text[line_sentinel], '\n');
    EXPECT_FALSE(run.source.at_end);
}

TEST_F(LineReader, TheEndKeepsTheTextAndSetsTheIndicator)
{
    source_holds("0123\n");
    ASSERT_TRUE(read_line(run));
    ASSERT_TRUE(read_line(run));
    EXPECT_TRUE(run.source.at_end);
    EXPECT_STREQ(run.line.text, "0123\n");
}

TEST_F(LineReader, TextModeDropsCrAndStopsAt1A)
{
    source_holds("1\r2\r\n\r\n34\x1a" "56\n");
    ASSERT_TRUE(read_line(run));
    EXPECT_STREQ(run.line.text, "12\n");
    ASSERT_TRUE(read_line(run));
    EXPECT_STREQ(run.line.text, "\n");
    ASSERT_TRUE(read_line(run));
    EXPECT_STREQ(run.line.text, "34\n") << "a line cut by 0x1A is the last line, and gets its line feed";
    EXPECT_FALSE(run.source.at_end);
    ASSERT_TRUE(read_line(run));
    EXPECT_TRUE(run.source.at_end);
    ASSERT_TRUE(read_line(run));
    EXPECT_TRUE(run.source.at_end);
}

TEST_F(LineReader, ALastLineWithoutALineFeedGetsOneAndTheEndComesNext)
{
    const struct {
        std::string bytes, last;
    } cases[] = {
        {"12\n34", "34\n"},
        {"12\n" + std::string(125, '5'), std::string(125, '5') + "\n"},
        // 126 characters fill the read before the end is met: the row is too
        // long, as it would be with its line feed.
        {"12\n" + std::string(126, '6'), std::string(126, '6')},
    };
    for (const auto &c : cases) {
        source_holds(c.bytes);
        ASSERT_TRUE(read_line(run));
        ASSERT_TRUE(read_line(run));
        EXPECT_EQ(std::string(run.line.text), c.last);
        EXPECT_FALSE(run.source.at_end);
        ASSERT_TRUE(read_line(run));
        EXPECT_TRUE(run.source.at_end);
        EXPECT_EQ(std::string(run.line.text), c.last) << "the read that finds the end stores nothing";
    }
}

TEST_F(LineReader, ALongLineIsReadIn126CharacterPieces)
{
    source_holds(std::string(130, '7') + "\n");
    ASSERT_TRUE(read_line(run));
    EXPECT_EQ(std::string(run.line.text), std::string(126, '7'));
    EXPECT_EQ(run.line.text[127], '\n');
    ASSERT_TRUE(read_line(run));
    EXPECT_STREQ(run.line.text, "7777\n");
}

TEST_F(LineReader, AReadErrorStopsTheRunInsteadOfLooping)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    attach_input(run.source, ends[1]);  // reading a pipe's write end fails
    std::strcpy(run.source_name, "broken.txt");
    run.options.first_frame_only = 1;
    EXPECT_EQ(status_of([&] { return read_line(run); }), 1);
    EXPECT_EQ(screen(), cp932("\r\nbroken.txt が読み込めません．\r\n\r\n実行を中断しました．\r\n"));
}

}  // namespace
