#include "run_fixture.h"

#include "kiromap/messages.h"
#include "message_lists.h"

using namespace kiromap;

namespace {

#define KIROMAP_MESSAGE(name, text) {#name, &(name)},
const NamedMessage all_map_messages[] = {
#include "kiromap/messages.def"
};
#undef KIROMAP_MESSAGE

TEST(MapMessages, EachIsItsTextInCodePage932AsAFullConverterWritesIt)
{
    expect_each_as_a_full_converter_writes_it(all_map_messages, sizeof all_map_messages / sizeof all_map_messages[0]);
}

}  // namespace
