#include "text/key_decoder.h"
#include "text/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes as a keyboard gives them: each burst the bytes of one press that
// come together; between bursts nothing comes for a while.
struct Bursts {
    std::vector<std::string> bursts;
    std::size_t burst = 0;
    std::size_t at = 0;
};

int next_byte(void *source)
{
    Bursts &s = *static_cast<Bursts *>(source);
    while (s.burst < s.bursts.size() && s.at == s.bursts[s.burst].size()) {
        ++s.burst;
        s.at = 0;
    }
    if (s.burst == s.bursts.size())
        return -1;
    return static_cast<unsigned char>(s.bursts[s.burst][s.at++]);
}

int following_byte(void *source)
{
    Bursts &s = *static_cast<Bursts *>(source);
    if (s.burst == s.bursts.size())
        return -1;
    if (s.at == s.bursts[s.burst].size())
        return s.burst + 1 == s.bursts.size() ? -1 : -2;
    return static_cast<unsigned char>(s.bursts[s.burst][s.at++]);
}

std::vector<int> keys_of(const std::vector<std::string> &bursts, KeyBytes bytes)
{
    Bursts source{bursts};
    KeyDecoder decoder;
    decoder.bytes = bytes;
    std::vector<int> keys;
    for (int key; (key = next_key(decoder, next_byte, following_byte, &source)) >= 0;)
        keys.push_back(key);
    return keys;
}

TEST(KeyDecoder, AUtf8TerminalsKeyIsOneKeyAndItsKanaTheirByte)
{
    const struct {
        std::vector<std::string> bursts;
        std::vector<int> keys;
    } cases[] = {
        {{"\xef\xbe\x9d"}, {0xDD}},  // U+FF9D, the kana-mode Y key
        {{"\xef\xbe\x90"}, {0xD0}},  // U+FF90, the kana-mode N key
        {{"\xef\xbd\xa1\xef\xbe\x9f"}, {0xA1, 0xDF}},
        {{"y\r"}, {'y', 13}},
        {{"\xef\xbd\xa0"}, {other_key}},  // U+FF60 is not a kana key
        {{"\xef\xbf\xbd!"}, {other_key, '!'}},
        {{"\xe3\x81\x82"}, {other_key}},   // a kana in the wide form is no kana key
        {{"\xc3\xa9\xf0\x9f\x98\x80"}, {other_key, other_key}},
        {{"\xef\xbe"}, {other_key}},  // cut short by the end of the input
        {{"\xef"}, {other_key}},
        {{"\xe3" "a"}, {other_key, 'a'}},  // no UTF-8 after all: the byte is a key of its own
        // An overlong form is no character: what follows its first byte is a key of its own.
        {{"\xe0\x9f" "a"}, {other_key, 0x9F, 'a'}},
        // An arrow, a function key, a key with Alt: one key each.
        {{"\x1b[A"}, {other_key}},
        {{"\x1b[15~", "\x1bOP", "\x1b" "x", "\x1b[1;5C"}, {other_key, other_key, other_key, other_key}},
        {{"\x1b", "\x1b"}, {0x1b, 0x1b}},  // the Escape key alone, twice
        {{"\x1b[A\r"}, {other_key, 13}},
        {{"\x1b[\r"}, {other_key, 13}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys_of(c.bursts, KeyBytes::utf8_terminal), c.keys) << testing::PrintToString(c.bursts);
}

TEST(KeyDecoder, OtherKeyboardsGiveTheirKeysAsTheyCome)
{
    // A Shift JIS terminal: the kana are single bytes, a two-byte
    // character one key.
    EXPECT_EQ(keys_of({"\xdd\x95\x5c\xd0", "\x1b[B"}, KeyBytes::shift_jis_terminal),
              std::vector<int>({0xDD, other_key, 0xD0, other_key}));
    // A Windows console: 0 or 0xE0 and a code for an extended key.
    EXPECT_EQ(keys_of({std::string("\x00H", 2), "\xe0K", "y"}, KeyBytes::console), std::vector<int>({other_key, other_key, 'y'}));
    // A file or a pipe: every byte a key, whatever it is.
    EXPECT_EQ(keys_of({"\xef\xbe\x9d\x1b[A"}, KeyBytes::single), std::vector<int>({0xEF, 0xBE, 0x9D, 0x1B, '[', 'A'}));
}

}  // namespace
