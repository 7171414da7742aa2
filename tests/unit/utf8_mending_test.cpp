#include "rds2cast/picture/utf8_mending.h"

#include <gtest/gtest.h>

#include <string>

using namespace rds2cast;

namespace {

const std::string fffd = replacement_character;

std::string mended(const std::string &bytes)
{
    Utf8Mending mending;
    std::string out;
    mend_utf8(mending, bytes.data(), bytes.size(), out);
    finish_utf8(mending, out);
    return out;
}

TEST(Utf8Mending, EachMaximalPartThatIsNoCharacterIsOneReplacement)
{
    // As a UTF-8 terminal reads them, and as Python's decoder with
    // errors="replace" gives them (the Unicode standard's practice).
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"plain \x1b[A\r\n", "plain \x1b[A\r\n"},
        {"caf\xc3\xa9 \xe3\x81\x82\xf0\x9f\x98\x80", "caf\xc3\xa9 \xe3\x81\x82\xf0\x9f\x98\x80"},
        {"\x80", fffd},
        {"\x82\xa0", fffd + fffd},                    // code page 932 with no lead byte before it
        {"\xc0\x80", fffd + fffd},                    // overlong
        {"\xe0\x80\x80", fffd + fffd + fffd},         // overlong
        {"\xed\xa0\x80", fffd + fffd + fffd},         // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xf5", fffd},
        {"\xe3\x81" "a", fffd + "a"},                 // cut short: one part
        {"\xe3\x81\x1b[A", fffd + "\x1b[A"},
        {"\xf0\x9f\x98", fffd},                       // cut by the end
        {"\xc3", fffd},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mended(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(Utf8Mending, ACharacterSplitBetweenCallsIsHeldUntilItEnds)
{
    const std::string whole = "\xf0\x9f\x98\x80 \xe3\x81\x82";
    // What the first call gives, by where the text is cut.
    const std::size_t given_first[] = {0, 0, 0, 0, 4, 5, 5, 5, 8};
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        Utf8Mending mending;
        std::string first, second;
        mend_utf8(mending, whole.data(), cut, first);
        mend_utf8(mending, whole.data() + cut, whole.size() - cut, second);
        finish_utf8(mending, second);
        EXPECT_EQ(first + second, whole) << "cut at " << cut;
        EXPECT_EQ(first, whole.substr(0, given_first[cut])) << "cut at " << cut;
    }
}

}  // namespace
