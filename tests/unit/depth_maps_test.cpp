// The library's depth maps against the real kiromap: pictures that Pillow
// makes and decodes again, and a listing that the real kiroman makes, each
// map the library gives byte for byte the one the command writes, the calls
// one after another in this one process.
#include "library/depth_maps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// A program's status, run in a session of its own with no controlling
// terminal (kiromap then sizes a map as it does for no terminal), its
// standard input empty and its output into the file `out`; -1 where it
// could not be run or did not exit.
int run(const std::vector<std::string> &args, const std::string &out)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture as Pillow decoded it: its pixels, and the frames pointing into them.
struct Decoded {
    std::string rgba;
    DecodedPictures pictures;
};

Decoded decoded(const std::string &folder, const std::string &name)
{
    Decoded d;
    d.rgba = contents(folder + "/" + name + ".rgba");
    std::istringstream frames(contents(folder + "/" + name + ".frames"));
    frames >> d.pictures.width >> d.pictures.height;
    for (long ms = 0; frames >> ms;)
        d.pictures.milliseconds.push_back(ms);
    const std::size_t frame_bytes = static_cast<std::size_t>(d.pictures.width) * d.pictures.height * 4;
    for (std::size_t at = 0; at + frame_bytes <= d.rgba.size(); at += frame_bytes)
        d.pictures.rgba.push_back(reinterpret_cast<const std::uint8_t *>(d.rgba.data() + at));
    return d;
}

// Takes nothing: a disk that is full, a page's buffer that is gone.
class RefusingSink final : public Sink {
public:
    bool write(const char *, std::size_t) override { return false; }
};

class DepthMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiroman-depth-maps-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(run({KIROMAN_TEST_PYTHON, KIROMAN_DEPTH_MAPS_PICTURES, folder}, folder + "/made.txt"), 0);
    }
    void TearDown() override
    {
        const std::string rm = "rm -rf " + folder;
        ASSERT_EQ(std::system(rm.c_str()), 0);
    }
    // What kiromap writes with these arguments, and its status.
    std::string kiromap(std::vector<std::string> args, const std::string &into, int &status)
    {
        args.insert(args.begin(), KIROMAN_TEST_KIROMAP);
        status = run(args, folder + "/" + into);
        return contents(folder + "/" + into);
    }
    std::string folder;
};

TEST_F(DepthMaps, AreTheCommandsOwnOneCallAfterAnother)
{
    struct Case {
        const char *name;
        const char *file;
        std::vector<std::string> args;
        DepthOptions options;
    };
    DepthOptions narrow;
    narrow.columns = 60;
    narrow.invert = true;
    DepthOptions photo;
    photo.lines = 12;
    photo.reading = PictureReading::photo;
    const Case cases[] = {
        {"cutout", "cutout.png", {}, {}},  // on transparency, at the size for no terminal
        // Opaque and in colour: taken for a photo by its colours.
        {"scene", "scene.png", {"--width=60", "--invert"}, narrow},
        {"grey", "grey.png", {"--rows=12", "--as=photo"}, photo},
        {"moving", "moving.gif", {}, {}},  // three frames of their own times
    };
    std::string first;
    for (const Case &c : cases) {
        int status = -1;
        std::vector<std::string> args = c.args;
        args.push_back(folder + "/" + c.file);
        const std::string into = std::string(c.name) + "-" + std::to_string(&c - cases) + ".map";
        const std::string expected = kiromap(args, into, status);
        ASSERT_EQ(status, 0) << c.name;
        ASSERT_FALSE(expected.empty()) << c.name;
        const Decoded d = decoded(folder, c.name);
        StringSink map;
        const Outcome outcome = make_depth_map(d.pictures, c.options, map);
        EXPECT_EQ(outcome.status, 0) << c.name;
        EXPECT_EQ(outcome.failure.what, Failed::nothing) << c.name;
        EXPECT_EQ(map.text, expected) << c.name;
        if (first.empty())
            first = map.text;
    }
    // The animation is one: its frames are blocks at their moments.
    EXPECT_GT(decoded(folder, "moving").pictures.rgba.size(), 1U);

    // The listing kiroman makes of the first map, and what --reveal makes of it.
    ASSERT_EQ(run({KIROMAN_TEST_KIROMAN, "/P", folder + "/cutout-0.map"}, folder + "/listing.txt"), 0);
    const std::string listing = contents(folder + "/listing.txt");
    int status = -1;
    const std::string revealed = kiromap({"--reveal", folder + "/listing.txt"}, "revealed.map", status);
    ASSERT_EQ(status, 0);
    StringSink map;
    Outcome outcome = reveal_depth_map(listing, map);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(map.text, revealed);

    // A map is no listing: the command's status, and nothing written.
    kiromap({"--reveal", folder + "/cutout-0.map"}, "refused.map", status);
    StringSink refused;
    outcome = reveal_depth_map(contents(folder + "/cutout-0.map"), refused);
    EXPECT_EQ(outcome.status, status);
    EXPECT_EQ(outcome.failure.what, Failed::not_a_listing);
    EXPECT_EQ(outcome.failure.numbers[0], 1);
    EXPECT_EQ(refused.text, "");

    // A sink that takes nothing, then the first picture again: nothing
    // of the calls before is left over.
    RefusingSink full;
    const Decoded cutout = decoded(folder, "cutout");
    outcome = make_depth_map(cutout.pictures, DepthOptions(), full);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.failure.what, Failed::output_unwritable);
    StringSink again;
    EXPECT_EQ(make_depth_map(cutout.pictures, DepthOptions(), again).status, 0);
    EXPECT_EQ(again.text, first);
}

// Text art, as a FIGlet word or typed: the map `kiromap --art` writes, or
// its failure and status, each call after another.
TEST_F(DepthMaps, ArtIsKiromapsArt)
{
    struct Case {
        const char *what;
        std::string art;
        Failed failed;
    };
    const Case cases[] = {
        {"a FIGlet word", " _  _ \n| |/ /\n| ' < \n|_|\\_\\\n", Failed::nothing},
        {"digits and a tab, two frames", "1\t22\n 3\n\n#  #\n", Failed::nothing},
        {"wider than the room", std::string(300, '#') + "\n", Failed::nothing},
        {"no character", "", Failed::nothing_to_map},
        {"not text", std::string("ab\0c\n", 5), Failed::art_not_text},
    };
    for (const Case &c : cases) {
        {
            std::ofstream art(folder + "/art.txt", std::ios::binary);
            art << c.art;
        }
        int status = 0;
        const std::string expected = kiromap({"--art", folder + "/art.txt"}, "art.map", status);
        StringSink map;
        const Outcome outcome = make_art_map(c.art, map);
        EXPECT_EQ(outcome.failure.what, c.failed) << c.what;
        EXPECT_EQ(outcome.status, status) << c.what;
        EXPECT_EQ(map.text, c.failed == Failed::nothing ? expected : "") << c.what;
    }
}

// Pixels the library cannot take are failures with their cause, as the
// command's decoders answer them.
TEST(DepthMapPixels, BadOrTooLargeAreFailuresNotThrows)
{
    const std::vector<std::uint8_t> pixel(4, 255);
    struct Case {
        const char *what;
        int width;
        int height;
        std::vector<const std::uint8_t *> rgba;
        std::vector<long> milliseconds;
        Failed failed;
    };
    const Case cases[] = {
        {"no frame", 1, 1, {}, {}, Failed::picture_empty},
        {"no width", 0, 1, {pixel.data()}, {0}, Failed::picture_corrupt},
        {"a time missing", 1, 1, {pixel.data(), pixel.data()}, {100}, Failed::picture_corrupt},
        {"no pixels", 1, 1, {nullptr}, {0}, Failed::picture_corrupt},
        // Refused from their size alone, before a pixel is read.
        {"past a still's bound", 8193, 8192, {pixel.data()}, {0}, Failed::picture_too_large},
        {"past a frame's bound", 4097, 4096, {pixel.data(), pixel.data()}, {100, 100}, Failed::animation_too_large},
    };
    for (const Case &c : cases) {
        DecodedPictures pictures;
        pictures.width = c.width;
        pictures.height = c.height;
        pictures.rgba = c.rgba;
        pictures.milliseconds = c.milliseconds;
        StringSink map;
        const Outcome outcome = make_depth_map(pictures, DepthOptions(), map);
        EXPECT_EQ(outcome.failure.what, c.failed) << c.what;
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(map.text, "") << c.what;
    }
}

}  // namespace
