#include "console/terminal_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void collect(void *context, const char *bytes, std::size_t size)
{
    static_cast<std::string *>(context)->append(bytes, size);
}

std::string filtered(const std::vector<std::string> &pieces, TerminalEncoding encoding = TerminalEncoding::utf8)
{
    TerminalFilter filter;
    filter.encoding = encoding;
    std::string out;
    for (const std::string &piece : pieces)
        filter_for_terminal(filter, piece.data(), piece.size(), collect, &out);
    drop_unfinished(filter);
    return out;
}

// Every way of cutting the text in three gives what the whole gives.
void expect_the_same_wherever_cut(const std::string &in, const std::string &out,
                                  TerminalEncoding encoding = TerminalEncoding::utf8)
{
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        for (std::size_t second = cut; second <= in.size(); ++second)
            ASSERT_EQ(filtered({in.substr(0, cut), in.substr(cut, second - cut), in.substr(second)}, encoding), out)
                << testing::PrintToString(in) << " cut at " << cut << " and " << second;
    }
}

std::string name_as_shown(const std::string &name, TerminalEncoding encoding)
{
    std::string shown;
    for (const char *p = name.c_str(); *p;) {
        char character[2];
        std::size_t size = 0;
        p += name_character_as_shown(p, encoding, character, size);
        shown.append(character, size);
    }
    return shown;
}

TEST(TerminalFilter, TranslatesTheCursorSequencesWhereverThePiecesSplitThem)
{
    const std::string drawn = "\x1b[2J\x1b[>5h\x1b[1;1H*\n\x1b[A\x1b[>5l\n";
    const std::string shown = "\x1b[2J\x1b[?25l\x1b[1;1H*\n\x1b[A\x1b[?25h\n";
    EXPECT_EQ(filtered({drawn}), shown);
    expect_the_same_wherever_cut(drawn, shown);
}

TEST(TerminalFilter, PassesThePictureSequencesAndDropsEveryOtherWhole)
{
    const struct {
        const char *what;
        std::string in, out;
    } cases[] = {
        {"cursor moves, places and erase", "\x1b[3B\x1b[C\x1b[12D\x1b[E\x1b[F\x1b[5G\x1b[7;9f\x1b[d\x1b[J\x1b[1K\x1b[2J",
         "\x1b[3B\x1b[C\x1b[12D\x1b[E\x1b[F\x1b[5G\x1b[7;9f\x1b[d\x1b[J\x1b[1K\x1b[2J"},
        {"text, tabs, backspaces and line ends", "a\tb\bc\r\nd", "a\tb\bc\r\nd"},
        {"a title, ended by BEL", "a\x1b]2;TITLE\x07" "b", "ab"},
        {"a title, ended by ST", "a\x1b]0;TITLE\x1b\\b", "ab"},
        {"the clipboard", "a\x1b]52;c;cm0gLXJmIH4=\x07" "b", "ab"},
        {"a device string", "a\x1bPq#0;2;0;0;0\x1b\\b", "ab"},
        {"application and private strings", "a\x1b_x\x1b\\\x1b^y\x1b\\\x1bXz\x1b\\b", "ab"},
        {"queries the terminal answers with keys", "a\x1b[6n\x1b[c\x1b[>c\x1b[5nb", "ab"},
        {"colours, modes, the terminal's own cursor", "a\x1b[31m\x1b[?1049h\x1b[?25l\x1b[4hb", "ab"},
        {"two-byte escapes: reset, save, index", "a\x1b" "c\x1b" "7\x1bMb", "ab"},
        {"character sets", "a\x1b(0\x1b)B\x0e\x0f" "b", "ab"},
        {"erasing the scrollback", "a\x1b[3Jb", "ab"},
        {"erases written other than with no number or one digit", "a\x1b[;J\x1b[02J\x1b[1;2K\x1b[10Kb", "ab"},
        {"the other controls", std::string("a\x07\x00\x0b\x0c\x7f", 6) + "b", "ab"},
        {"C1 controls in UTF-8", "a\xc2\x9b" "6n\xc2\x9d" "2;T\xc2\x9c" "b\xc2\xa0", "a6n2;Tb\xc2\xa0"},
        {"a lead byte that could meet a later byte as a C1 control", "a\xc2\xc2\x9b\x85\xc2\x1b[31m\x9b" "b",
         "a\x85\x9b" "b"},
        {"a C1 control after a lead byte with no character", "a\xc2\xc2\x9b\x9b" "6n\xc2\x1b[6n\x9b" "b",
         "a\x9b" "6n\x9b" "b"},
        {"a sequence cut by a line feed", "a\x1b[1\nb", "a\nb"},
        {"cancelled sequences", "a\x1b[1\x18" "b\x1b]2;x\x18" "c", "abc"},
        {"a sequence too long to be one of the picture's", "a\x1b[" + std::string(40, '1') + "Ab", "ab"},
        {"an escape begins anew inside another", "a\x1b[1\x1b[2Jb", "a\x1b[2Jb"},
        {"an unfinished sequence at the end", "a\x1b]2;never ended", "a"},
        {"an unfinished drawn sequence at the end", "a\x1b[>5", "a"},
        {"kanji in UTF-8", "\xe5\x8e\x9f\xe5\x9b\xb3", "\xe5\x8e\x9f\xe5\x9b\xb3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(filtered({c.in}), c.out) << c.what;
        expect_the_same_wherever_cut(c.in, c.out);
    }
}

TEST(TerminalFilter, LeavesShiftJisTextAsItIs)
{
    // A Shift JIS terminal reads 0xC2 and its trail bytes as text.
    const std::string text = "\x95\x5c\xc2\x9b\x82\xa0";
    EXPECT_EQ(filtered({text}, TerminalEncoding::shift_jis), text);
}

// The C1 controls as each encoding makes them: in an eight-bit locale every
// byte 0x80..0x9F; in Shift JIS 0x80 and a lead byte without its second
// byte (here before a digit, an escape, a title dropped, a line end).
TEST(TerminalFilter, DropsEveryByteItsEncodingMakesAC1Control)
{
    const struct {
        TerminalEncoding encoding;
        const char *what;
        std::string in, out;
    } cases[] = {
        {TerminalEncoding::eight_bit, "a title, a query and a device string in eight bits",
         "a\x9d" "2;OWNED\x9c" "b\x9b" "6n\x90$q\"p\x9c" "c", "a2;OWNEDb6n$q\"pc"},
        {TerminalEncoding::eight_bit, "every byte 0x80..0x9F, and only those",
         "\x7e\x80\x85\x8e\x8f\x9f\xa0\xc2\xe9", "\x7e\xa0\xc2\xe9"},
        {TerminalEncoding::eight_bit, "a UTF-8 character that ends in CSI", "\xe3\x81\x9b" "c", "\xe3" "c"},
        {TerminalEncoding::shift_jis, "two-byte characters, their second bytes 0x40..0xFC",
         "\x81\x40\x9b\x9b\x9d\x80\xe0\x7e\xfc\xfc\x95\x5c", "\x81\x40\x9b\x9b\x9d\x80\xe0\x7e\xfc\xfc\x95\x5c"},
        {TerminalEncoding::shift_jis, "single bytes: ASCII, half-width kana, and no 0x80",
         "a\x80\xb1\xdf\xa0\xfd" "b", "a\xb1\xdf\xa0\xfd" "b"},
        {TerminalEncoding::shift_jis, "lead bytes without their second byte",
         "a\x9b" "6n\x9d\x1b[2J\x90\x7f\xe0\r\n\x81", "a6n\x1b[2J\r\n"},
        {TerminalEncoding::shift_jis, "a lead byte never pairs with a byte after a dropped sequence",
         "a\x9d\x1b]0;T\x07\x40\x81\x1b[6n\x9c\r", "a\x40\r"},
        {TerminalEncoding::utf8, "in UTF-8 the bytes alone are no controls", "a\x9b" "6n\x80\xe3\x81\x9b",
         "a\x9b" "6n\x80\xe3\x81\x9b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(filtered({c.in}, c.encoding), c.out) << c.what;
        expect_the_same_wherever_cut(c.in, c.out, c.encoding);
    }
}

// One name, shown as each encoding's terminal reads it: a control character
// in any of its forms as "?", a character whole.
TEST(TerminalFilter, ANamesControlCharactersShowAsQuestionMarksInEveryEncoding)
{
    const std::string name = "x\x9d" "2;T\x9c\xc2\x9b" "6n\x1b\x80\x7f\x95\x5c.txt";
    EXPECT_EQ(name_as_shown(name, TerminalEncoding::eight_bit), "x?2;T?\xc2?6n????\x5c.txt");
    EXPECT_EQ(name_as_shown(name, TerminalEncoding::utf8), "x\x9d" "2;T\x9c?6n?\x80?\x95\x5c.txt");
    EXPECT_EQ(name_as_shown(name, TerminalEncoding::shift_jis), "x?2;T\x9c\xc2?6n???\x95\x5c.txt");
    // At the name's end a lead byte has no second byte.
    EXPECT_EQ(name_as_shown("x\x9b", TerminalEncoding::shift_jis), "x?");
    EXPECT_EQ(name_as_shown("x\xc2", TerminalEncoding::utf8), "x\xc2");
}

}  // namespace
