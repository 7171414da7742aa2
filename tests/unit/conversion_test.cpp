#include "rds2cast/conversion/conversion.h"
#include "rds2cast/writers/gif.h"

#include "system/terminal_sequences.h"
#include "memory_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rds2cast;

namespace {

const std::string begin = "\x1b[2J\x1b[>5h";
// Three frames: the first whole, two later ones behind their markers.
const std::string three_frames = begin +
                                 "\x1b[1;1H*        *\r\n\x1b[2;1H@ABCDEFGHI\r\n"
                                 "\x1b[1;1H\r\n\x1b[2;1HIIIIIIIIII\r\n"
                                 "\x1b[1;1H\r\n\x1b[2;1H@ABCDEFGHI\r\n"
                                 "\x1b[A\x1b[>5l\r\n\x1a";

struct Converted {
    Failed end;
    std::string out;
};

Converted convert_descriptor(int fd, const ConversionOptions &options, std::size_t limit)
{
    auto source = std::make_unique<TextInput>();
    attach_input(*source, fd);
    Converted c{Failed::nothing, "unset"};
    c.end = convert_recording(*source, options, "p.rds", c.out, limit).what;
    close_input(*source);
    return c;
}

Converted convert(const std::string &recording, const ConversionOptions &options = {},
                  std::size_t limit = max_conversion_output)
{
    return convert_descriptor(memory_file(recording), options, limit);
}

ConversionOptions svg_at(long delay)
{
    ConversionOptions options;
    options.format = CastFormat::svg;
    options.frame_delay = delay;
    return options;
}

ConversionOptions cast_at(long delay)
{
    ConversionOptions options;
    options.frame_delay = delay;
    return options;
}

// The output events' times, in the cast's own text: each line after the
// header begins with one; each frame's output event is followed by its
// marker, at the same time; the last line, an empty output event, is the
// end, and its time comes last.
std::vector<std::string> times_of(const std::string &cast)
{
    std::vector<std::string> times;
    for (std::size_t at = cast.find("\n["); at != std::string::npos; at = cast.find("\n[", at + 1)) {
        const std::size_t end = cast.find(',', at);
        const std::string time = cast.substr(at + 2, end - at - 2);
        if (cast.compare(end, 7, ", \"o\", ") != 0) {
            ADD_FAILURE() << "an event that follows no frame: " << cast.substr(at + 1, 40);
            continue;
        }
        times.push_back(time);
        const std::string cast_end = "\n[" + time + ", \"o\", \"\"]\n";
        if (at + cast_end.size() == cast.size()) {
            EXPECT_EQ(cast.compare(at, cast_end.size(), cast_end), 0) << "the end is not an empty event";
            break;
        }
        const std::string marker = "\n[" + time + ", \"m\", \"\"]\n";
        at = cast.find('\n', at + 1);
        EXPECT_EQ(cast.compare(at, marker.size(), marker), 0) << "no marker after the frame at " << time;
    }
    return times;
}

TEST(Conversion, TheFirstFrameIsHeldAndTheLaterOnesFollowAtThePace)
{
    const struct {
        long delay;
        std::vector<std::string> times;
    } cases[] = {
        {900, {"0.000", "3.000", "3.900", "6.900"}},
        {100, {"0.000", "3.000", "3.100", "6.100"}},
        {0, {"0.000", "3.000", "3.000", "6.000"}},
    };
    for (const auto &c : cases) {
        const Converted made = convert(three_frames, cast_at(c.delay));
        ASSERT_EQ(made.end, Failed::nothing);
        EXPECT_EQ(times_of(made.out), c.times) << c.delay;
    }
}

TEST(Conversion, EachEventHoldsWhatTheTerminalGetsUntilThePause)
{
    const Converted made = convert(three_frames, cast_at(500));
    EXPECT_EQ(made.out,
              "{\"version\": 2, \"width\": 10, \"height\": 3, \"title\": \"p.rds\"}\n"
              "[0.000, \"o\", \"\\u001b[?7l\\u001b[2J\\u001b[?25l\\u001b[1;1H*        *\\r\\n"
              "\\u001b[2;1H@ABCDEFGHI\\r\\n\"]\n"
              "[0.000, \"m\", \"\"]\n"
              "[3.000, \"o\", \"\\u001b[1;1H\\r\\n\\u001b[2;1HIIIIIIIIII\\r\\n\"]\n"
              "[3.000, \"m\", \"\"]\n"
              "[3.500, \"o\", \"\\u001b[1;1H\\r\\n\\u001b[2;1H@ABCDEFGHI\\r\\n\\u001b[A\\u001b[?25h\\r\\n"
              "\\u001b[?7h\"]\n"
              "[3.500, \"m\", \"\"]\n"
              "[6.500, \"o\", \"\"]\n");
}

TEST(Conversion, ARunLeftUnfinishedEndsAsOnATerminal)
{
    // Broken off while drawing: the cursor still hidden, a sequence cut
    // short, a character cut short, in a last line without its line feed,
    // which is shown as it stands; the cursor then goes below the picture,
    // or stays where a line feed took it there.
    const Converted made = convert(begin + "\x1b[1;1H*        *\r\nab\xe3\x81\x1b[2;\x1a");
    ASSERT_EQ(made.end, Failed::nothing);
    const std::string events = made.out.substr(made.out.find('\n') + 1);
    EXPECT_EQ(events, "[0.000, \"o\", \"\\u001b[?7l\\u001b[2J\\u001b[?25l\\u001b[1;1H*        *\\r\\n"
                      "ab\xef\xbf\xbd\\u001b[3;1H\\u001b[?25h\\u001b[?7h\"]\n[0.000, \"m\", \"\"]\n"
                      "[3.000, \"o\", \"\"]\n");
    const Converted cut = convert(begin + "\x1b[1;1H*        *\r\nab\xe3\x81\x1b[2;\r\n\x1a");
    EXPECT_NE(cut.out.find("ab\xef\xbf\xbd\\r\\n\\u001b[?25h\\u001b[?7h\"]"), std::string::npos) << cut.out;
}

TEST(Conversion, NoC1ControlReachesTheCast)
{
    // Nor one the mending could make of what the filter passes.
    for (const std::string &bytes : {std::string("\xc2\xc2\x9b\x9b[6n"), std::string("\xc2\xc2\xc2\x8f\x8f\x8f")}) {
        const Converted made = convert(begin + "\x1b[1;1H*        *\r\n" + bytes + "\r\n\x1a");
        ASSERT_EQ(made.end, Failed::nothing);
        EXPECT_EQ(made.out.find("\xc2\x9b"), std::string::npos) << made.out;
        EXPECT_EQ(made.out.find("\xc2\x8f"), std::string::npos) << made.out;
    }
}

TEST(Conversion, HowTheReadsAreCutChangesNothing)
{
    for (const auto &options : {cast_at(500), svg_at(500)}) {
        const std::string whole = convert(three_frames, options).out;
        for (std::size_t piece : {1, 2, 7, 13, 64}) {
            std::vector<std::size_t> pieces(three_frames.size() / piece + 1, piece);
            EXPECT_EQ(convert_descriptor(piecewise_file(three_frames, pieces), options, max_conversion_output).out,
                      whole)
                << piece;
        }
    }
}

TEST(Conversion, WhatIsNoRecordingIsRefusedAndNothingIsMade)
{
    const struct {
        std::string bytes;
        Failed end;
    } cases[] = {
        {"", Failed::not_a_recording},
        {"\x1a" + three_frames, Failed::not_a_recording},
        {"000000\r\n001100\r\n\x1a", Failed::not_a_recording},
        {std::string(500, '\0') + "\x1a", Failed::not_a_recording},
        {"\x1b[2J\r\n\x1a", Failed::not_a_recording},
        {three_frames.substr(0, three_frames.size() - 1), Failed::recording_cut_short},
        {three_frames.substr(0, 40), Failed::recording_cut_short},
        {"*        *\r\n@ABCDEFGHI\r\n", Failed::recording_cut_short},
        // Listings (/P), which hold no sequences: of a frame, and of nothing.
        {"       *        *\r\n@ABCDEFGHI@ABCDEFGHI@ABCDEFGHI\r\n\x1a", Failed::nothing},
        {"\x1b[>5l\r\n\x1a", Failed::nothing},
        {"  *       *\r\n\x1a", Failed::not_a_recording},
    };
    for (const auto &c : cases) {
        for (const auto &options : {cast_at(500), svg_at(500)}) {
            const Converted made = convert(c.bytes, options);
            EXPECT_EQ(made.end, c.end) << testing::PrintToString(c.bytes);
            EXPECT_EQ(made.out.empty(), c.end != Failed::nothing);
        }
    }
    const Converted directory = convert_descriptor(open(".", O_RDONLY | O_DIRECTORY), {}, max_conversion_output);
    EXPECT_EQ(directory.end, Failed::input_unreadable);
    EXPECT_EQ(directory.out, "");
}

TEST(Conversion, WhatWouldGoOverTheLimitIsRefusedWhole)
{
    for (const auto &options : {cast_at(500), svg_at(500)}) {
        const std::size_t size = convert(three_frames, options).out.size();
        EXPECT_EQ(convert(three_frames, options, size).end, Failed::nothing);
        const Converted over = convert(three_frames, options, size - 1);
        EXPECT_EQ(over.end, Failed::output_too_large);
        EXPECT_EQ(over.out, "");
    }
}

TEST(Conversion, AnSvgOverTheLimitIsRefusedBeforeTheRestIsRead)
{
    // Each frame a short change that stands alone: its class's rule in the
    // style takes three times its version. The versions alone stay under
    // the limit; with the rules it is reached after a quarter of the frames.
    std::string recording = begin + "\x1b[1;1H*        *\r\n";
    for (int i = 0; i < 40000; ++i)
        recording += std::string("\x1b[1;1H\r\n\x1b[9;1H") + (i % 2 ? "A" : "B") + "\r\n";
    recording += "\x1a";
    const int fd = memory_file(recording);
    const int read_so_far = dup(fd);
    EXPECT_EQ(convert_descriptor(fd, svg_at(500), std::size_t{2} << 20).end, Failed::output_too_large);
    EXPECT_LT(lseek(read_so_far, 0, SEEK_CUR), static_cast<off_t>(recording.size() / 2));
    close(read_so_far);
}

TEST(Conversion, AnSvgShowsEachVersionOfALineWhileItStands)
{
    const Converted made = convert(three_frames, svg_at(500));
    ASSERT_EQ(made.end, Failed::nothing);
    const std::string &svg = made.out;
    // The loop: 3 s, 0.5 s, then the last frame's 3 s.
    EXPECT_NE(svg.find("width=\"90\" height=\"54\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<text y=\"14\" textLength=\"90\">*        *</text>"), std::string::npos)
        << "a line that never changes is not animated";
    // Line 2 shows its first version for the first 3 s, the second for half
    // a second, the first again from then on.
    EXPECT_NE(svg.find("class=\"f0\">@ABCDEFGHI</text>"), std::string::npos);
    EXPECT_NE(svg.find("class=\"f1 l\">IIIIIIIIII</text>"), std::string::npos);
    EXPECT_NE(svg.find("class=\"f2 l\">@ABCDEFGHI</text>"), std::string::npos);
    EXPECT_NE(svg.find("@keyframes k0{0.000000%{visibility:visible}46.153846%{visibility:hidden}}"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("@keyframes k1{0%{visibility:hidden}46.153846%{visibility:visible}53.846154%{visibility:"
                       "hidden}}"),
              std::string::npos);
    EXPECT_NE(svg.find("@keyframes k2{0%{visibility:hidden}53.846154%{visibility:visible}}"), std::string::npos);
    EXPECT_NE(svg.find("animation:k0 6500ms step-end infinite"), std::string::npos);
}

TEST(Conversion, AnSvgLeavesOutFramesHeldForNoTimeAndEscapesItsText)
{
    const std::string recording = begin +
                                  "\x1b[1;1H*        *\r\n\x1b[2;1Ha<b\r\n"
                                  "\x1b[1;1H\r\n\x1b[2;1Hc&d\r\n"
                                  "\x1b[1;1H\r\n\x1b[2;1He>f \xef\xbf\xbe\r\n\x1a";
    const Converted made = convert(recording, svg_at(0));
    ASSERT_EQ(made.end, Failed::nothing);
    EXPECT_NE(made.out.find(">a&lt;b</text>"), std::string::npos) << made.out;
    EXPECT_EQ(made.out.find("c&amp;d"), std::string::npos) << "a frame held for no time is never seen";
    EXPECT_NE(made.out.find(">e&gt;f \xef\xbf\xbd</text>"), std::string::npos) << "U+FFFE is no XML character";
    EXPECT_NE(made.out.find("animation:k0 6000ms"), std::string::npos);
}

TEST(Conversion, AOneFrameRecordingIsAStillPicture)
{
    const Converted made = convert(begin + "\x1b[1;1H*        *\r\n\x1b[2;1H@ABCDEFGHI\r\n\x1b[A\x1b[>5l\r\n\x1a",
                                   svg_at(500));
    ASSERT_EQ(made.end, Failed::nothing);
    EXPECT_EQ(made.out.find("animation"), std::string::npos) << made.out;
    const Converted cast = convert(begin + "\x1b[1;1H*        *\r\n\x1b[A\x1b[>5l\r\n\x1a");
    EXPECT_EQ(times_of(cast.out), (std::vector<std::string>{"0.000", "3.000"}));
}

// A conversion always keeps its last frame; the GIF of none, which only a
// caller of its own could ask for, is no frame, not a GIF too large.
TEST(Conversion, AGifOfNoFrameIsNoFrameNotTooLarge)
{
    if (!gif_possible())
        GTEST_SKIP() << "this build makes no GIF";
    const auto picture = std::make_unique<Picture>();
    const GifFrames none;
    std::string out = "unset";
    EXPECT_EQ(make_gif(none, *picture, GifLook(), max_conversion_output, out).what, Failed::no_frame);
    EXPECT_EQ(out, "");
}

}  // namespace
