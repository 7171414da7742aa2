#include "rds2cast/picture/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rds2cast;

namespace {

Picture drawn(const std::string &bytes)
{
    Picture picture;
    draw_on_picture(picture, bytes.data(), bytes.size());
    return picture;
}

// A line as a writer reads it: its cells, in UTF-8.
std::string picture_line(const Picture &picture, int line)
{
    const PictureLine cells = picture_cells(picture, line);
    std::string text;
    for (std::size_t i = 0; i < cells.size; ++i)
        append_utf8(text, cells.cells[i]);
    return text;
}

TEST(Picture, ARecordingsFrameNeedsItsRowsAndTheLineTheCursorIsLeftOn)
{
    // The worked example as a terminal gets it: the guide row and four
    // rows, the cursor below them, up one, and down again with the shown
    // cursor's line feed.
    const Picture p = drawn("\x1b[?7l\x1b[2J\x1b[?25l\x1b[1;1H *        *\r\n\x1b[2;1H@ABCDEFGHI@ABCDEFGHI@ABC\r\n"
                            "\x1b[3;1HJKLMNOPQSJKLMNOP0QSJKLMN\r\n\x1b[4;1HTUVWXYZ[]TVWXY0Z1[]TVWXY\r\n"
                            "\x1b[5;1H@ABCDEFGHI@ABCDEFGHI@ABC\r\n\x1b[A\x1b[?25h\r\n\x1b[?7h");
    EXPECT_EQ(picture_width(p), 24);
    EXPECT_EQ(picture_height(p), 6);
    EXPECT_EQ(picture_line(p, 0), " *        *");
    EXPECT_EQ(picture_line(p, 2), "JKLMNOPQSJKLMNOP0QSJKLMN");
    EXPECT_EQ(picture_line(p, 5), "");
}

TEST(Picture, MovesAndErasesAsATerminalDoes)
{
    const struct {
        std::string bytes;
        int line;
        std::string text;
    } cases[] = {
        {"abcdef\x1b[3D" "X", 0, "abcXef"},
        {"abcdef\x1b[1;3HX\x1b[CY", 0, "abXdYf"},
        {"abcdef\x1b[4G\x1b[K", 0, "abc"},
        {"abcdef\x1b[4G\x1b[1K", 0, "    ef"},
        {"abcdef\x1b[2K", 0, ""},
        {"a\r\nb\x1b[2J", 0, ""},
        {"a\r\nbcd\x1b[2;2H\x1b[J", 0, "a"},
        {"a\r\nbcd\x1b[2;2H\x1b[J", 1, "b"},
        {"a\r\nbcd\x1b[2;2H\x1b[1J", 0, ""},
        {"a\r\nbcd\x1b[2;2H\x1b[1J", 1, "  d"},
        {"a\r\nbcd\x1b[2;2H\x1b[J\x1b[2J", 1, ""},  // what an erase leaves, a later one finds
        {"ab\tc\bd", 0, "ab      d"},
        {"x\x1b[3;5Hy\x1b[Fz\x1b[Ew\x1b[2d\x1b[2Gv", 1, "zv"},
        {"x\x1b[3;5Hy\x1b[Fz\x1b[Ew", 2, "w   y"},
        {"x\x1b[;3Hy", 0, "x y"},            // a parameter left out is 1
        {"\x1b[0;0Hq", 0, "q"},              // and 0 is 1 too
        {"ab\x1b[?25l\x1b[?7hc", 0, "abc"},  // the cursor's and autowrap's change nothing drawn
        {"caf\xc3\xa9 \xe3\x81\x82!", 0, "caf\xc3\xa9 \xe3\x81\x82!"},  // one cell a character
    };
    for (const auto &c : cases)
        EXPECT_EQ(picture_line(drawn(c.bytes), c.line), c.text) << testing::PrintToString(c.bytes);
}

TEST(Picture, ASequenceOrACharacterMayComeInPieces)
{
    const std::string whole = "\x1b[2;3Hx\xe3\x81\x82y";
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        Picture p;
        draw_on_picture(p, whole.data(), cut);
        draw_on_picture(p, whole.data() + cut, whole.size() - cut);
        EXPECT_EQ(picture_line(p, 1), "  x\xe3\x81\x82y") << "cut at " << cut;
    }
}

TEST(Picture, AtItsLargestItsEdgesAreATerminals)
{
    // A cursor sent past the edges stops at them; text past the last column
    // overwrites it; a line feed on the last line scrolls.
    Picture p = drawn("\x1b[9999;9999H" "ab");
    EXPECT_EQ(picture_width(p), max_picture_columns);
    EXPECT_EQ(picture_height(p), max_picture_lines);
    EXPECT_EQ(picture_line(p, max_picture_lines - 1), std::string(max_picture_columns - 1, ' ') + "b");
    const std::string feed = "\n";
    draw_on_picture(p, feed.data(), feed.size());
    EXPECT_EQ(picture_line(p, max_picture_lines - 2), std::string(max_picture_columns - 1, ' ') + "b");
    EXPECT_EQ(picture_line(p, max_picture_lines - 1), "");
    EXPECT_EQ(picture_height(drawn("\x1b[50B\x1b[300C")), 1) << "moves alone draw nothing";
    EXPECT_EQ(picture_width(drawn("")), 1);
}

TEST(Picture, AScrollTakesTheFirstLineAwayAndLeavesTheLastBlankAtEveryTurn)
{
    Picture p = drawn("first\r\n\x1b[128;1Hlast\n");
    EXPECT_EQ(picture_line(p, 0), "");
    EXPECT_EQ(picture_line(p, max_picture_lines - 2), "last");
    EXPECT_EQ(picture_line(p, max_picture_lines - 1), "") << "the first line's cells come back blank";
    const std::string feeds(max_picture_lines - 2, '\n');
    draw_on_picture(p, feeds.data(), feeds.size());
    EXPECT_EQ(picture_line(p, 0), "last");
    Picture erased = p;
    draw_on_picture(erased, "\x1b[2J", 4);
    EXPECT_EQ(picture_line(erased, 0), "") << "the erase finds the text where the scrolls took it";
    const std::string more = "\rx\x1b[3;1Hthird\x1b[K\x1b[1;3H\x1b[1K";
    draw_on_picture(p, more.data(), more.size());
    EXPECT_EQ(picture_line(p, 0), "   t") << "erased where its cells now are";
    EXPECT_EQ(picture_line(p, 2), "third");
    EXPECT_EQ(picture_line(p, max_picture_lines - 1), "x");
}

// The lines marked as changed since they were last taken: every line whose
// cells changed, and no other, so that what shows the picture looks only
// at those.
TEST(Picture, TellsWhichLinesMayHaveChanged)
{
    const struct {
        std::string before;
        std::string bytes;
        std::vector<std::size_t> changed;
        bool every_line;
    } cases[] = {
        {"", "ab\x1b[3;1Hc", {0, 2}, false},
        {"ab", "\x1b[1;1Hab", {}, false},  // the same characters again
        {"ab", "\x1b[1;2Hc", {0}, false},
        {"ab", "\x1b[5;9H\x1b[2A\r\n\t\b", {}, false},  // moves draw nothing
        {"ab\r\ncd\x1b[5;1He", "\x1b[2J", {0, 1, 4}, false},
        {"ab\r\ncd\x1b[5;1He", "\x1b[2;2H\x1b[J", {1, 4}, false},
        {"ab\r\ncd\x1b[5;1He", "\x1b[2;1H\x1b[1J", {0, 1}, false},
        {"ab\r\ncd", "\x1b[3;1H\x1b[2K\x1b[1;3H\x1b[K", {}, false},  // erasing spaces
        {"ab\r\ncd", "\x1b[2;2H\x1b[1K", {1}, false},
        {"ab\x1b[128;1H", "\n", {}, true},  // a scroll moves every line
    };
    for (const auto &c : cases) {
        Picture p = drawn(c.before);
        take_changed_lines(p);
        draw_on_picture(p, c.bytes.data(), c.bytes.size());
        PictureLines expected;
        for (std::size_t line : c.changed)
            expected.set(line);
        if (c.every_line)
            expected.set();
        EXPECT_EQ(take_changed_lines(p), expected) << testing::PrintToString(c.before + c.bytes);
        EXPECT_TRUE(take_changed_lines(p).none()) << "taken";
    }
}

}  // namespace
