#include "run_fixture.h"

#include "messages/messages.h"
#include "base/ending.h"
#include "console/screen.h"
#include "synth/synthesis.h"

namespace {

using TerminalScreen = RunFixture;

TEST_F(TerminalScreen, AnErrorShowsItsMessageInUtf8AndTheCursorAgain)
{
    show_screen_as_terminal(TerminalEncoding::utf8);
    std::strcpy(run.source_name, "\x95\x5c.txt");
    begin_screen();
    std::strcpy(run.line.text, "0000x\n");
    run.line.text[line_sentinel] = '\n';
    EXPECT_EQ(status_of([&] { return compose_row(run); }), 1);
    show_message(msg_source_not_found, run.source_name);
    // Autowrap off while drawing, on for the messages; the cursor was never
    // placed after the clear, so the first message places it below what was
    // drawn.
    EXPECT_EQ(screen(), "\x1b[?7l\x1b[2J\x1b[?25l\x1b[?25h\x1b[?7h\x1b[1;1H"
                        "\r\n 1 面，1 行，5 個目の原図データが間違っています．\r\n\r\n実行を中断しました．\r\n"
                        "\r\n\x95\x5c.txt が見つかりません．\r\n")
        << "a name is shown as given, never re-encoded";
}

// A two-byte character whose second byte is ASCII takes its two columns,
// and the next one begins after it: no byte of a pair is dropped alone, so
// that no lead byte reaches the terminal without its second byte.
TEST_F(TerminalScreen, AShiftJisTerminalGetsEveryLeadByteWithItsSecond)
{
    show_screen_as_terminal(TerminalEncoding::shift_jis);
    const std::string drawn = "\x1b[2J\x9a" "A\n\x86\x86\x86>";
    draw_text(drawn.data(), drawn.size());
    settle_screen();
    // The clear leaves the cursor's place unknown, and the end puts it below.
    EXPECT_EQ(screen(), "\x1b[?7l\x1b[2J\x1b[1;1H\x9a" "A\r\n\x86\x86>\x1b[3;1H\x1b[?7h");
}

// A line drawn again in place is measured against the window each time:
// after a resize it is cut at the new width, so that it stays one line.
TEST_F(TerminalScreen, ALineInPlaceFollowsTheWindowAsItIsResized)
{
    world.window.columns = 20;
    world.window.lines = 5;
    show_screen_as_terminal(TerminalEncoding::utf8);
    const char *name = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_TRUE(show_message_in_place(msg_source_not_found, name));
    const std::string wide = screen();
    world.window.columns = 10;
    EXPECT_TRUE(show_message_in_place(msg_source_not_found, name));
    // The name fills the line; the rest of the text is cut.
    EXPECT_EQ(wide, "\r\r\nabcdefghijklmnopqrs\r\n\x1b[K");
    EXPECT_EQ(screen().substr(wide.size()), "\r\r\nabcdefghi\r\n\x1b[K");
}

}  // namespace
