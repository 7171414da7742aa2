#include "kernel_path.h"
#include "run_fixture.h"

#include "synth/synthesis.h"

#include <cstring>
#include <memory>
#include <random>

namespace {

class Synthesis : public RunFixture {
protected:
    // Composes one image row from the digits and finishes it, as a frame does.
    std::string row_of(const std::string &digits)
    {
        line_holds(digits);
        EXPECT_TRUE(compose_row(run)) << digits;
        std::string row = current_row(run.frames, run.frames.row_count + 1);
        finish_row(run.frames, run.synth);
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
    EXPECT_EQ(status_of([&] {
                  line_holds("1a1");
                  return compose_row(run);
              }), 1);
    // Restore first (the cursor was left after the rows), then the messages.
    EXPECT_EQ(screen(), "\x1b[>5l\r\n" + cp932("\r\n 2 面，3 行，2 個目の原図データが間違っています．\r\n"
                                             "\r\n実行を中断しました．\r\n"));
}

// The row the rules give, cell by cell: each cell one period back (the seed
// strip of the row's place left of column 0), a drop taking the next dot.
std::string plain_row(const std::string &digits, int row)
{
    static const char strips[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]";
    std::string cells(strips + static_cast<std::size_t>((row - 1) % 3) * 10, 10);
    int previous = 0;
    int dot = 0;
    for (unsigned char c : digits) {
        if (c < previous) {
            cells += static_cast<char>('0' + dot);
            dot = (dot + 1) % 10;
        } else {
            cells += cells[cells.size() - static_cast<std::size_t>(10 - (c - '0'))];
        }
        previous = c;
    }
    return cells.substr(10);
}

TEST_F(Synthesis, RowsOfLongRunsAndOfNoiseAreBuiltAsCellByCell)
{
    // Runs of equal digits of every length up to a whole row, and rows where
    // the digit changes at every column, each at every place of a frame; by
    // the run's kernel path (sixteen cells at a time, where it can) and by
    // the plain one.
    std::mt19937 random(7);
    std::unique_ptr<KernelPathTaken> plain;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 60)
            plain = std::make_unique<KernelPathTaken>(KernelPath::plain);
        const int longest = frame % 3 == 0 ? 1 : frame % 3 == 1 ? 4 : 125;
        std::vector<std::string> rows;
        for (int r = 0; r < 39; ++r) {
            std::string digits;
            const std::size_t width = 1 + random() % max_row_digits;
            while (digits.size() < width)
                digits += std::string(1 + random() % longest, static_cast<char>('0' + random() % 10));
            digits.resize(width);
            rows.push_back(digits);
        }
        for (std::size_t r = 0; r < rows.size(); ++r)
            ASSERT_EQ(row_of(rows[r]), plain_row(rows[r], static_cast<int>(r) + 1)) << rows[r];
        begin_frame_rows(run.frames, run.synth);
    }
    // A run that starts past column 64 and reaches the row's end.
    EXPECT_EQ(row_of(std::string(70, '0') + std::string(55, '9')), plain_row(std::string(70, '0') + std::string(55, '9'), 1));
}

}  // namespace
