/*
 * Compares the table of picture formats with what is made from it: the name lookup, the list of
 * formats read, the usage text and the built manual page. Whether a row has a decoder decides what
 * is expected: with one it must be listed as read, without one it must be absent from the list and
 * the usage but still have its manual row.
 */
#include "kiromap/pictures/picture_format.h"
#include "kiromap/usage.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace kiromap;

namespace {

class PictureFormats : public RunFixture {};

// Each row of the table reaches each place made from it: a row left out of
// one of them fails here, by its name.
TEST_F(PictureFormats, EachRowIsNamedListedInTheUsageAndInTheManualPage)
{
    show_map_usage();
    const std::string usage = screen();
    const std::string read_here = formats_read_here();
    std::ifstream manual_file(KIROMAN_KIROMAP_MANUAL_PAGE);
    ASSERT_TRUE(manual_file) << "the built manual page " << KIROMAN_KIROMAP_MANUAL_PAGE;
    const std::string manual{std::istreambuf_iterator<char>(manual_file), std::istreambuf_iterator<char>()};

    std::set<std::string> names;
    int read = 0;
    for (std::size_t i = 0; i < picture_format_count; ++i) {
        const PictureFormatRow &row = picture_formats[i];
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "two rows of one name";
        EXPECT_STREQ(format_name(row.format), row.name) << "the rows stand in the enum's order";
        EXPECT_EQ(format_read_here(row.format), row.decode != nullptr);
        EXPECT_EQ(row.library[0] != '\0', row.decode != nullptr) << "a decoder has its library";
        // As the list names it, between its neighbours or at an end.
        const std::string listed = row.listed;
        // Separators around both sides make only whole entries match: in ", PNG, BMP, " a search
        // for ", BM, " finds nothing.
        const bool in_list = (", " + read_here + ", ").find(", " + listed + ", ") != std::string::npos;
        EXPECT_EQ(in_list, row.decode != nullptr) << "the formats read: " << read_here;
        // A plain substring search, so the listed name of a format not read may appear nowhere in
        // the usage.
        EXPECT_EQ(usage.find(listed) != std::string::npos, row.decode != nullptr) << "--help:\n" << usage;
        EXPECT_NE(manual.find(".It " + listed + " Ta " + (row.decode ? row.library : "\\(em") + " Ta "),
                  std::string::npos)
            << "the manual page has no row of " << row.name;
        read += row.decode != nullptr;
    }
    // Without this, a table with no decoders could pass by absence alone.
    EXPECT_GE(read, 1);
    EXPECT_EQ(manual.find('@'), std::string::npos) << "the page's marker is left in it";
}

}  // namespace
