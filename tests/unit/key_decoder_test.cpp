#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ByteSource {
    std::string bytes;
    std::size_t at = 0;
};

int read_from(void *source)
{
    ByteSource &s = *static_cast<ByteSource *>(source);
    return s.at < s.bytes.size() ? static_cast<unsigned char>(s.bytes[s.at++]) : -1;
}

std::vector<int> keys_of(const std::string &bytes, bool kana)
{
    ByteSource source{bytes};
    KeyDecoder decoder;
    decoder.kana_from_utf8 = kana;
    std::vector<int> keys;
    for (int key; (key = next_key(decoder, read_from, &source)) >= 0;)
        keys.push_back(key);
    return keys;
}

TEST(KeyDecoder, HalfWidthKanaFromUtf8BecomesItsSingleByte)
{
    const struct {
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\xef\xbe\x9d", {0xDD}},  // U+FF9D, the kana-mode Y key
        {"\xef\xbe\x90", {0xD0}},  // U+FF90, the kana-mode N key
        {"\xef\xbd\xa1\xef\xbe\x9f", {0xA1, 0xDF}},
        {"y\r", {'y', 13}},
        {"\xef\xbd\xa0", {0xEF, 0xBD, 0xA0}},  // U+FF60 is not a kana key
        {"\xef\xbf\xbd!", {0xEF, 0xBF, 0xBD, '!'}},
        {"\xe3\x81\x82", {0xE3, 0x81, 0x82}},
        {"\xef\xbe", {0xEF, 0xBE}},  // cut short by the end of the input
        {"\xef", {0xEF}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys_of(c.bytes, true), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_EQ(keys_of("\xef\xbe\x9d", false), std::vector<int>({0xEF, 0xBE, 0x9D}));
}

}  // namespace
