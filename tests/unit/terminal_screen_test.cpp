#include "run_fixture.h"

#include "console/cp932_text.h"
#include "console/cursor_sequences.h"
#include "console/emit.h"
#include "console/key_decoder.h"
#include "console/keyboard.h"
#include "console/run_exit.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "record/recording.h"
#include "run/messages.h"
#include "run/screen_setup.h"
#include "synth/synthesis.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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

TEST(Cp932Text, EveryMessageShowsAsAFullConverterShowsIt)
{
    const char *messages[] = {
        msg_usage_title,     msg_usage_syntax,    msg_usage_step,        msg_usage_first,
        msg_usage_save,      msg_usage_view,      msg_usage_name,        msg_bad_option,
        msg_name_too_long,   msg_no_source_name,  msg_source_not_found,  msg_source_unreadable,
        msg_bad_combination, msg_bad_depth_data,  msg_run_aborted,       msg_recording_clash,
        msg_change_extension, msg_recording_exists, msg_recording_uncreatable, msg_recording_write_failed,
    };
    for (const char *message : messages) {
        std::string bytes(message);
        std::string utf8(bytes.size() * 3, '\0');
        utf8.resize(cp932_to_utf8(bytes.data(), bytes.size(), utf8.data()));
        EXPECT_EQ(utf8, converted(message, "CP932", "UTF-8"));
        EXPECT_EQ(utf8.find("\xef\xbf\xbd"), std::string::npos) << utf8;
    }
    const char kana[] = "\xdd\xd0";
    char out[8];
    EXPECT_EQ(std::string(out, cp932_to_utf8(kana, 2, out)), "\xef\xbe\x9d\xef\xbe\x90");
}

TEST(Cp932Text, PiecesEndOnCharacterBoundaries)
{
    // A trail byte may look like ASCII ("\x95\x5c" is one character).
    const char text[] = "a\x95\x5c\x95\x5c";
    EXPECT_EQ(whole_characters(text, 5, 2), 1u);
    EXPECT_EQ(whole_characters(text, 5, 3), 3u);
    EXPECT_EQ(whole_characters(text, 5, 4), 3u);
    EXPECT_EQ(whole_characters(text, 5, 9), 5u);
}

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

class Break : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        char pattern[] = "/tmp/kiroman-break-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        std::strcpy(run.source_name, (directory + "/p.txt").c_str());
    }
    void TearDown() override
    {
        on_break(nullptr);
        std::string rm = "rm -rf " + directory;
        ASSERT_EQ(std::system(rm.c_str()), 0);
        RunFixture::TearDown();
    }
    std::string directory;
};

TEST_F(Break, EndsTheRecordingAndShowsTheCursorAgain)
{
    show_screen_as_terminal(true);
    run.options.save_recording = 1;
    open_recording(run);
    begin_screen();
    emit("\x1b[%s%s\n", "1;1H", "*        *");
    raise_break_for_test(SIGINT);
    EXPECT_EQ(status_of([&] { emit("never drawn\n"); }), 128 + SIGINT);
    EXPECT_EQ(attached_recording(), nullptr);
    int fd = open((directory + "/p.rds").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(file_contents(fd), "\x1b[2J\x1b[>5h\x1b[1;1H*        *\r\n\x1a");
    close(fd);
    EXPECT_EQ(screen(), "\x1b[2J\x1b[?25l\x1b[1;1H*        *\r\n\x1b[?25h");
}

TEST_F(Break, AtAPauseEndsTheRunThere)
{
    keys("never read");
    raise_break_for_test(SIGTERM);
    EXPECT_EQ(status_of([&] { wait_key(); }), 128 + SIGTERM);
    EXPECT_EQ(keys_left(), "never read");
}

using TerminalScreen = RunFixture;

TEST_F(TerminalScreen, AnErrorShowsItsMessageInUtf8AndTheCursorAgain)
{
    show_screen_as_terminal(true);
    std::strcpy(run.source_name, "\x95\x5c.txt");
    begin_screen();
    std::strcpy(run.line.text, "0000x\n");
    run.line.text[line_sentinel] = '\n';
    EXPECT_EQ(status_of([&] { compose_row(run); }), 1);
    show_message(msg_source_not_found, run.source_name);
    EXPECT_EQ(screen(), "\x1b[2J\x1b[?25l\x1b[?25h\r\n"
                        "\r\n 1 面，1 行，5 個目の原図データが間違っています．\r\n\r\n実行を中断しました．\r\n"
                        "\r\n\x95\x5c.txt が見つかりません．\r\n")
        << "a name is shown as given, never re-encoded";
}

}  // namespace
