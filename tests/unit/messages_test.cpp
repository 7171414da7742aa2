#include "run_fixture.h"

#include "base/messages.h"
#include "console/cp932_table.h"
#include "message_lists.h"
#include "rds2cast/messages.h"

#include <algorithm>
#include <iconv.h>

void expect_each_as_a_full_converter_writes_it(const NamedMessage *messages, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const NamedMessage &m = messages[i];
        EXPECT_EQ(std::string(m.message->cp932), cp932(m.message->utf8)) << m.name;
        EXPECT_EQ(converted(m.message->cp932, "CP932", "UTF-8"), m.message->utf8) << m.name;
    }
}

using namespace rds2cast;

namespace {

// kiroman's and rds2cast's.
#define KIROMAN_MESSAGE(name, text) {#name, &(name)},
const NamedMessage all_messages[] = {
#include "base/messages.def"
#include "rds2cast/messages.def"
};
#undef KIROMAN_MESSAGE

TEST(Messages, EachIsItsTextInCodePage932AsAFullConverterWritesIt)
{
    expect_each_as_a_full_converter_writes_it(all_messages, sizeof all_messages / sizeof all_messages[0]);
}

TEST(Messages, TheCodePage932TableIsTheFullConvertersOwn)
{
    // Every pair the compile-time conversion knows, and every character the
    // converter writes in two bytes is there.
    std::size_t pairs = sizeof cp932_pairs / sizeof cp932_pairs[0];
    for (std::size_t i = 0; i < pairs; ++i) {
        const Cp932Pair &pair = cp932_pairs[i];
        if (i > 0) {
            ASSERT_LT(cp932_pairs[i - 1].unicode, pair.unicode) << "sorted by code point";
        }
        char32_t unicode = pair.unicode;
        std::string utf8 = converted(std::string(reinterpret_cast<const char *>(&unicode), 4), "UTF-32LE", "UTF-8");
        std::string bytes = {static_cast<char>(pair.code >> 8), static_cast<char>(pair.code & 0xFF)};
        ASSERT_EQ(cp932(utf8), bytes) << std::hex << pair.unicode;
    }
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::size_t found = 0;
    for (char32_t unicode = 0x80; unicode < 0x10000; ++unicode) {
        if (unicode >= 0xD800 && unicode < 0xF900)
            continue;  // surrogates and the private use area
        char out[8];
        char *src = reinterpret_cast<char *>(&unicode);
        char *dst = out;
        size_t src_left = 4;
        size_t dst_left = sizeof out;
        bool written = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (!written || sizeof out - dst_left != 2)
            continue;
        ++found;
        const Cp932Pair *at = std::lower_bound(cp932_pairs, cp932_pairs + pairs, unicode,
                                               [](const Cp932Pair &p, char32_t u) { return p.unicode < u; });
        ASSERT_TRUE(at != cp932_pairs + pairs && at->unicode == unicode) << std::hex << static_cast<unsigned>(unicode);
    }
    iconv_close(cd);
    EXPECT_EQ(found, pairs);
}

}  // namespace
