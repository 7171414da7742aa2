#include "run_fixture.h"

#include "kiromap/messages.h"

namespace {

struct NamedMessage {
    const char *name;
    const Message *message;
};

#define KIROMAP_MESSAGE(name, text) {#name, &(name)},
const NamedMessage all_map_messages[] = {
#include "kiromap/messages.def"
};
#undef KIROMAP_MESSAGE

TEST(MapMessages, EachIsItsTextInCodePage932AsAFullConverterWritesIt)
{
    for (const NamedMessage &m : all_map_messages) {
        EXPECT_EQ(std::string(m.message->cp932), cp932(m.message->utf8)) << m.name;
        EXPECT_EQ(converted(m.message->cp932, "CP932", "UTF-8"), m.message->utf8) << m.name;
    }
}

}  // namespace
