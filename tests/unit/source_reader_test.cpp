#include "run_fixture.h"

#include "synth/source_reader.h"

namespace {

using SourceReader = RunFixture;

TEST_F(SourceReader, BlankLinesBeforeABlockAreSkipped)
{
    source_holds("\n\r\n\n42\n");
    ASSERT_TRUE(next_image_line(run));
    EXPECT_STREQ(run.line.text, "42\n");
}

TEST_F(SourceReader, RunningOutWhileSeekingALineEndsTheRunWithZero)
{
    source_holds("\n\n");
    EXPECT_EQ(status_of([&] { return next_image_line(run); }), 0);
    EXPECT_EQ(screen(), "\x1b[>5l\r\n");
}

TEST_F(SourceReader, SkippingTheRestOfABlockStopsAfterTheBlankLine)
{
    source_holds("5\n6\n\n7\n");
    ASSERT_TRUE(skip_rest_of_block(run));
    ASSERT_TRUE(next_image_line(run));
    EXPECT_STREQ(run.line.text, "7\n");
}

TEST_F(SourceReader, SkippingAtTheEndEndsTheRun)
{
    source_holds("");
    std::strcpy(run.line.text, "39th row\n");
    EXPECT_EQ(status_of([&] { return skip_rest_of_block(run); }), 0);
}

}  // namespace
