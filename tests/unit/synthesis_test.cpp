#include "run_fixture.h"

#include "synth/guide_row.h"
#include "synth/synthesis.h"

#include <cstring>

namespace {

class Synthesis : public RunFixture {
protected:
    // Composes one image row from the digits and finishes it, as a frame does.
    std::string row_of(const std::string &digits)
    {
        std::string line = digits + "\n";
        std::memcpy(run.line.text, line.c_str(), line.size() + 1);
        run.line.text[line_sentinel] = '\n';
        compose_row(run);
        std::string row = current_row(run.frames, run.frames.row_count + 1);
        finish_row(run);
        return row;
    }
};

TEST_F(Synthesis, WorkedExampleGivesItsFrame)
{
    EXPECT_EQ(row_of("000000000000000000000000"), "@ABCDEFGHI@ABCDEFGHI@ABC");
    EXPECT_EQ(row_of("000000001111111100000000"), "JKLMNOPQSJKLMNOP0QSJKLMN");
    EXPECT_EQ(row_of("000000001122221100000000"), "TUVWXYZ[]TVWXY0Z1[]TVWXY");
    EXPECT_EQ(row_of("000000000000000000000000"), "@ABCDEFGHI@ABCDEFGHI@ABC");
    EXPECT_EQ(run.frames.row_count, 4);
}

TEST_F(Synthesis, PeriodIsTenMinusTheDigit)
{
    EXPECT_EQ(row_of("0000000000000"), "@ABCDEFGHI@AB");  // period 10: the strip repeats
    EXPECT_EQ(row_of("99999"), "SSSSS");                  // period 1: the strip's last cell
    EXPECT_EQ(row_of("55555555"), "YZ[\\]YZ[");            // period 5: the strip's last five
}

TEST_F(Synthesis, SeedStripsGoByRowThreeInTurn)
{
    const char *firsts = "@JT@JT";
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(row_of("0")[0], firsts[row]) << "row " << row + 1;
}

TEST_F(Synthesis, EveryDropTakesTheNextDotAndEachRowStartsTheCycleAgain)
{
    // "10" eleven times: each "0" is a drop; the first "1" copies the strip
    // cell nine back (column -9).
    std::string digits;
    for (int i = 0; i < 11; ++i)
        digits += "10";
    std::string row = row_of(digits);
    std::string drops;
    for (std::size_t i = 1; i < row.size(); i += 2)
        drops += row[i];
    EXPECT_EQ(drops, "01234567890");
    EXPECT_EQ(row[0], 'A');
    // A drop from 5 to 3 takes one dot, a rise takes none.
    EXPECT_EQ(row_of("537")[1], '0');
    EXPECT_EQ(row_of("0123456789").find_first_of("0123456789"), std::string::npos) << "a rise never takes a dot";
}

TEST_F(Synthesis, TheFirstDigitOfARowNeverCountsAsADrop)
{
    row_of("9");
    EXPECT_EQ(row_of("0"), "J");
}

TEST_F(Synthesis, ANonDigitStopsTheRunNamingFrameRowAndColumn)
{
    run.frames.frame_number = 1;
    row_of("00");
    row_of("00");
    EXPECT_EQ(status_of([&] { row_of("1a1"); }), 1);
    // Restore first (the cursor was left after the rows), then the messages.
    EXPECT_EQ(screen(), "\x1b[>5l\r\n" + cp932("\r\n 2 面，3 行，2 個目の原図データが間違っています．\r\n"
                                             "\r\n実行を中断しました．\r\n"));
}

struct GuideCase {
    int width;
    const char *row;
};

TEST_F(Synthesis, GuideRowStandsOverTheMiddleOfTheFirstRow)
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
        build_guide_row(run);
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
