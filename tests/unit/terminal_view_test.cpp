#include "terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void collect(void *context, const char *bytes, std::size_t size)
{
    static_cast<std::string *>(context)->append(bytes, size);
}

// What a terminal of the size is sent of a picture, through the filter and
// the view, as the screen sends it.
struct Terminal {
    TerminalOutput out;
    std::string sent;
    Terminal(int columns, int lines)
    {
        out.view.columns = columns;
        out.view.lines = lines;
        out.sink = collect;
        out.context = &sent;
    }
    void draw(const std::string &bytes)
    {
        send_to_terminal(out, bytes.data(), bytes.size());
    }
};

std::string repeated(const std::string &piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

void expect_within_the_view(const TerminalView &view, const std::string &what)
{
    EXPECT_TRUE(view.row >= 1 && view.row <= view_lines) << what << ": row " << view.row;
    EXPECT_TRUE(view.column >= 1 && view.column <= view_columns) << what << ": column " << view.column;
}

const std::string clear = "\x1b[2J\x1b[>5h";

TEST(TerminalView, TheCursorStopsAtTheViewsEdgesHoweverFarItIsMoved)
{
    // Each move once is far short of an int's range, but not all of them
    // together: a place summed without a limit overflows and is used to
    // write the character kept.
    const struct {
        const char *what;
        std::string moves;
        int row, column;  // where the "A" after them is kept
    } cases[] = {
        {"forward", "\x1b[1;1H" + repeated("\x1b[99999C", 21475) + "\x1b[5100C", 1, view_columns},
        {"down, then line feeds", repeated("\x1b[99999B", 21475) + repeated("\n", 6000), view_lines, 1},
        {"to a place beyond both edges", "\x1b[99999;99999H", view_lines, view_columns},
        {"forward, then tabs", "\x1b[1;1H" + repeated("\x1b[99999C", 21475) + std::string(1000, '\t'), 1,
         view_columns},
    };
    for (const auto &c : cases) {
        // Of no known size, as a cast's, and smaller than the view.
        for (int size : {0, 80}) {
            Terminal terminal(size, size / 2);
            terminal.draw(clear + c.moves + "A");
            const TerminalView &view = terminal.out.view;
            expect_within_the_view(view, c.what);
            EXPECT_EQ(view.cells[c.row - 1][c.column - 1], 'A') << c.what;
            // Drawn only where the terminal has the place.
            const std::string a_there = "\x1b[" + std::to_string(c.row) + ";" + std::to_string(c.column) + "HA";
            EXPECT_EQ(terminal.sent.size() >= a_there.size() &&
                          terminal.sent.compare(terminal.sent.size() - a_there.size(), a_there.size(), a_there) == 0,
                      size == 0)
                << c.what << " on a terminal of " << size << " columns: " << testing::PrintToString(terminal.sent);
        }
    }
}

TEST(TerminalView, TabsAsManyAsTheFileFoundStopAtTheLastColumn)
{
    // 285 MiB of tabs, each eight columns on: more columns than an int holds.
    Terminal terminal(80, 24);
    terminal.draw(clear + "\x1b[1;1H");
    const std::string tabs(std::size_t{1} << 20, '\t');
    for (int mib = 0; mib < 285; ++mib)
        terminal.draw(tabs);
    expect_within_the_view(terminal.out.view, "after the tabs");
    terminal.draw("A");
    EXPECT_EQ(terminal.out.view.cells[0][view_columns - 1], 'A');
}

TEST(TerminalView, TextAtTheLastColumnTakesItsPlaceOverAndOver)
{
    // On a terminal wider than the view the terminal's cursor would go on:
    // each character is put at the view's last column again.
    Terminal terminal(0, 0);
    terminal.draw(clear + "\x1b[1;150H" + std::string(12, 'x') + "\xc3\xa9y");
    EXPECT_EQ(terminal.sent, "\x1b[2J\x1b[?25l\x1b[1;150Hxxxxxxxxxxx\x1b[1;160Hx\x1b[1;160H\xc3\xa9\x1b[1;160Hy");
    EXPECT_EQ(std::string(terminal.out.view.cells[0] + 149, 11), "xxxxxxxxxxy");
}

}  // namespace
