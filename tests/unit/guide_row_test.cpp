#include "run_fixture.h"

#include "synth/guide_row.h"

#include <cstring>

namespace {

using GuideRow = RunFixture;

struct GuideCase {
    int width;
    const char *row;
};

TEST_F(GuideRow, StandsOverTheMiddleOfTheFirstRow)
{
    const GuideCase cases[] = {
        {0, "*        *"},
        {19, "*        *"},
        {21, "*        *"},
        {22, "*        *"},
        {24, " *        *"},
        {125, "                                                   *        *"},
        {127, "                                                    *        *"},
    };
    for (const GuideCase &c : cases) {
        // Everything around the row holds a mark that must survive.
        std::memset(run.frames.buffer, '#', sizeof run.frames.buffer);
        std::memset(run.line.text, '0', sizeof run.line.text);
        run.line.text[c.width] = '\n';
        run.line.text[line_sentinel] = '\n';
        build_guide_row(run.frames, run.line.text);
        const char *row = current_row(run.frames, 0);
        EXPECT_STREQ(row, c.row) << "width " << c.width;
        std::size_t end = std::strlen(c.row) + 1;
        for (std::size_t i = end; i < frame_row_size; ++i)
            ASSERT_EQ(row[i], '#') << "width " << c.width << ", byte " << i;
        EXPECT_EQ(run.frames.buffer[1][0][0], '#');
        EXPECT_EQ(current_row(run.frames, 1)[0], '#');
    }
}

}  // namespace
