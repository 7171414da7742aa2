#include "terminal/message_lines.h"

#include "text/cp932_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void collect(void *context, const char *bytes, std::size_t size)
{
    static_cast<std::string *>(context)->append(bytes, size);
}

// The text in pieces of the size (0: whole), as a terminal of the width is
// shown it.
std::string in_lines(const std::string &text, int width, bool utf8 = true, std::size_t piece = 0,
                     bool one_line = false)
{
    MessageLines lines;
    lines.width = width;
    lines.utf8 = utf8;
    lines.one_line = one_line;
    std::string out;
    const std::size_t step = piece == 0 ? text.size() : piece;
    for (std::size_t at = 0; at < text.size(); at += step)
        put_message_text(lines, text.data() + at, std::min(step, text.size() - at), collect, &out);
    finish_message_text(lines, collect, &out);
    return out;
}

constexpr char english[] = "\n This picture needs a terminal of 64 columns and 12 lines.\n Make the terminal larger, or press any key.\n";
constexpr char japanese[] = "\n この絵には 64 桁 12 行の端末が必要です．\n 端末を広げるか，何かキーを押して下さい．\n";
constexpr Cp932Text<sizeof japanese> japanese_cp932 = to_cp932(japanese);

TEST(MessageLines, LinesBreakBetweenWordsAndBeginAsTheFirstDid)
{
    const struct {
        int width;
        std::string text, lines;
    } cases[] = {
        {30, english,
         "\n This picture needs a terminal\n of 64 columns and 12 lines.\n Make the terminal larger, or\n press any key.\n"},
        {40, english,
         "\n This picture needs a terminal of 64\n columns and 12 lines.\n Make the terminal larger, or press any\n"
         " key.\n"},
        // A line may fill the width.
        {44, english,
         "\n This picture needs a terminal of 64 columns\n and 12 lines.\n Make the terminal larger, or press any key.\n"},
        {0, english, english},
        // Longer than a line: cut at the edge, the rest on the next.
        {10, "\n/home/someone/pictures.rds exists.\n", "\n/home/some\none/pictur\nes.rds\nexists.\n"},
        // Spaces that begin a line take up to half of it.
        {8, "        /V : x\n", "    /V :\n    x\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(in_lines(c.text, c.width), c.lines) << "in " << c.width << " columns";
}

TEST(MessageLines, JapaneseBreaksBetweenCharactersButNotBeforeAClosingMark)
{
    // Two columns a character: "．" would stand alone at the start of a line.
    const std::string lines_40 = "\n この絵には 64 桁 12 行の端末が必要で\n す．\n 端末を広げるか，何かキーを押して下さ\n い．\n";
    EXPECT_EQ(in_lines(japanese, 40), lines_40);
    EXPECT_EQ(in_lines(japanese, 30), "\n この絵には 64 桁 12 行の端末\n が必要です．\n 端末を広げるか，何かキーを押\n して下さい．\n");
    EXPECT_EQ(in_lines(japanese, 41), "\n この絵には 64 桁 12 行の端末が必要です．\n 端末を広げるか，何かキーを押して下さい．\n");
    // Nor after an opening one.
    EXPECT_EQ(in_lines("ＲＤＳファイルの表示（表示速度1～9）", 22), "ＲＤＳファイルの表示\n（表示速度1～9）");
    // The same lines of the Shift JIS bytes.
    // Encoded at compile time, as every text is: a run-time call would not link.
    constexpr auto lines_40_cp932 = to_cp932("\n この絵には 64 桁 12 行の端末が必要で\n す．\n 端末を広げるか，何かキーを押して下さ\n い．\n");
    EXPECT_EQ(in_lines(japanese_cp932.text, 40, false), lines_40_cp932.text);
}

TEST(MessageLines, PiecesCutAnywhereGiveTheSameLines)
{
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        EXPECT_EQ(in_lines(japanese, 40, true, piece), in_lines(japanese, 40)) << "in pieces of " << piece;
        EXPECT_EQ(in_lines(japanese_cp932.text, 40, false, piece), in_lines(japanese_cp932.text, 40, false))
            << "in pieces of " << piece;
    }
}

// A progress line: drawn again and again from its start, it never becomes
// two lines, whatever the width.
TEST(MessageLines, ALineDrawnAgainFromItsStartStaysOneLine)
{
    std::string drawn;
    for (int i = 0; i < 12; ++i)
        drawn += "\r" + std::to_string(i) + " / 12 面  0:00";
    for (int width : {40, 80})
        EXPECT_EQ(in_lines(drawn, width).find('\n'), std::string::npos) << "in " << width << " columns";
    for (int width : {1, 12, 40})
        EXPECT_EQ(in_lines(drawn, width, true, 0, true).find('\n'), std::string::npos) << "in " << width << " columns";
    // Held to one line: cut before the last column, where the cursor would
    // wait to wrap; nothing narrower after a character dropped.
    const struct {
        int width;
        std::string text, line;
    } cases[] = {
        {20, "\r12 / 300 面  0:01", "\r12 / 300 面  0:01"},
        {12, "\r12 / 300 面  0:01", "\r12 / 300 面"},
        {11, "\r12 / 300 面  0:01", "\r12 / 300 "},
        {9, "\r12 / 300 面  0:01", "\r12 / 300"},
        {3, "\r面12", "\r面"},
        {2, "\r面12", "\r"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(in_lines(c.text, c.width, true, 0, true), c.line) << "in " << c.width << " columns";
    constexpr auto progress_cp932 = to_cp932("\r12 / 300 面  0:01");
    constexpr auto cut_cp932 = to_cp932("\r12 / 300 面 ");
    EXPECT_EQ(in_lines(progress_cp932.text, 13, false, 0, true), cut_cp932.text);
}

}  // namespace
