#include "run_fixture.h"

#include "console/cursor_filter.h"

#include <unistd.h>

namespace {

std::string filtered(const std::vector<std::string> &pieces, bool release = true)
{
    static TextOutput out;
    int fd = memory_file("");
    attach_output(out, fd);
    CursorFilter filter;
    for (const std::string &piece : pieces)
        filter_cursor_sequences(filter, piece.data(), piece.size(), out);
    if (release)
        release_pending(filter, out);
    flush_output(out);
    std::string bytes = file_contents(fd);
    close(fd);
    return bytes;
}

TEST(CursorFilter, TranslatesTheCursorSequencesWhereverThePiecesSplitThem)
{
    const std::string drawn = "\x1b[2J\x1b[>5h\x1b[1;1H*\n\x1b[A\x1b[>5l\n";
    const std::string shown = "\x1b[2J\x1b[?25l\x1b[1;1H*\r\n\x1b[A\x1b[?25h\r\n";
    EXPECT_EQ(filtered({drawn}), shown);
    for (std::size_t cut = 0; cut <= drawn.size(); ++cut) {
        for (std::size_t second = cut; second <= drawn.size(); second += 3)
            ASSERT_EQ(filtered({drawn.substr(0, cut), drawn.substr(cut, second - cut), drawn.substr(second)}), shown)
                << "cut at " << cut << " and " << second;
    }
}

TEST(CursorFilter, LeavesOtherSequencesAsTheyAre)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"\x1b[>5x", "\x1b[>5x"},
        {"\x1b[>6h", "\x1b[>6h"},
        {"\x1b[\x1b[>5h", "\x1b[\x1b[?25l"},
        {"\x1b\x1b[>5l", "\x1b\x1b[?25h"},
        {"\x1b[>", "\x1b[>"},  // released at the end as it is
        {"a\x1b[>5", "a\x1b[>5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filtered({c.in}), c.out) << c.in.substr(1);
    EXPECT_EQ(filtered({"x\x1b[>5"}, false), "x") << "a split sequence waits for the rest";
}

}  // namespace
