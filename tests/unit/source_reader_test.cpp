#include "run_fixture.h"

#include "synth/source_reader.h"

#include <unistd.h>

namespace {

using SourceReader = RunFixture;

TEST_F(SourceReader, AReadLeavesEarlierBytesBehindItsNul)
{
    source_holds("1234567\n12\n");
    read_line(run);
    read_line(run);
    EXPECT_STREQ(run.line.text, "12\n");
    EXPECT_EQ(std::string(run.line.text + 4, 4), "567\n");
    EXPECT_EQ(run.line.text[line_sentinel], '\n');
    EXPECT_FALSE(run.source.at_end);
}

TEST_F(SourceReader, TheEndKeepsTheTextAndSetsTheIndicator)
{
    source_holds("0123\n");
    read_line(run);
    read_line(run);
    EXPECT_TRUE(run.source.at_end);
    EXPECT_STREQ(run.line.text, "0123\n");
}

TEST_F(SourceReader, TextModeDropsCrAndStopsAt1A)
{
    source_holds("1\r2\r\n\r\n34\x1a" "56\n");
    read_line(run);
    EXPECT_STREQ(run.line.text, "12\n");
    read_line(run);
    EXPECT_STREQ(run.line.text, "\n");
    read_line(run);
    EXPECT_TRUE(run.source.at_end) << "a line cut by 0x1A ends with the indicator set";
    read_line(run);
    EXPECT_TRUE(run.source.at_end);
}

TEST_F(SourceReader, ALongLineIsReadIn126CharacterPieces)
{
    source_holds(std::string(130, '7') + "\n");
    read_line(run);
    EXPECT_EQ(std::string(run.line.text), std::string(126, '7'));
    EXPECT_EQ(run.line.text[127], '\n');
    read_line(run);
    EXPECT_STREQ(run.line.text, "7777\n");
}

TEST_F(SourceReader, BlankLinesBeforeABlockAreSkipped)
{
    source_holds("\n\r\n\n42\n");
    next_image_line(run);
    EXPECT_STREQ(run.line.text, "42\n");
}

TEST_F(SourceReader, RunningOutWhileSeekingALineEndsTheRunWithZero)
{
    source_holds("\n\n");
    EXPECT_EQ(status_of([&] { next_image_line(run); }), 0);
    EXPECT_EQ(screen(), "\x1b[>5l\r\n");
}

TEST_F(SourceReader, SkippingTheRestOfABlockStopsAfterTheBlankLine)
{
    source_holds("5\n6\n\n7\n");
    skip_rest_of_block(run);
    next_image_line(run);
    EXPECT_STREQ(run.line.text, "7\n");
}

TEST_F(SourceReader, SkippingAtTheEndEndsTheRun)
{
    source_holds("");
    std::strcpy(run.line.text, "39th row\n");
    EXPECT_EQ(status_of([&] { skip_rest_of_block(run); }), 0);
}

TEST_F(SourceReader, AReadErrorStopsTheRunInsteadOfLooping)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    attach_input(run.source, ends[1]);  // reading a pipe's write end fails
    std::strcpy(run.source_name, "broken.txt");
    run.options.first_frame_only = 1;
    EXPECT_EQ(status_of([&] { next_image_line(run); }), 1);
    EXPECT_EQ(screen(), cp932("\r\nbroken.txt が読み込めません．\r\n\r\n実行を中断しました．\r\n"));
}

}  // namespace
