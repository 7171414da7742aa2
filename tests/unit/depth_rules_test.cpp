// Brightness to depth: the spread, the ground, the levels, the block's size
// and the run's budget, each rule on small grids made here.
#include "kiromap/depth/depth_levels.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/depth/nearness.h"
#include "kiromap/depth/subject.h"
#include "kiromap/input/budget.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kiromap;

namespace {

// An opaque frame of cells from a function of the position.
template <typename Grey>
PictureCells opaque_cells(int width, int height, Grey grey)
{
    PictureCells cells{Grid(width, height, 0), Grid(width, height, 255), Grid()};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells.shown.at(x, y) = static_cast<unsigned char>(grey(x, y));
    return cells;
}

// A square of one brightness on a ground of another, the square well
// inside the edges.
PictureCells square_on_ground(int square, int ground)
{
    return opaque_cells(20, 12, [&](int x, int y) { return x >= 6 && x < 14 && y >= 3 && y < 9 ? square : ground; });
}

Grid nearness_alone(const PictureCells &cells, bool inverted = false, bool absolute = false)
{
    return nearness_of(cells, nearness_rule({cells}, inverted, absolute, 10));
}

TEST(DepthDigits, EachRangeIsSpreadFromItsFarthestToItsNearestWithoutGoingBack)
{
    struct Case {
        DepthRange range;
        int digit_of_0, digit_of_128, digit_of_255;
    };
    const Case cases[] = {
        {{9, 0, 0}, 0, 5, 9},  // every digit a step
        {{2, 0, 0}, 0, 1, 2},  // the usual range
        {{9, 0, 2}, 0, 9, 9},  // two levels: far or near, nothing between
        {{9, 0, 4}, 0, 6, 9},  // four levels spread evenly over ten digits: 0, 3, 6, 9
        {{9, 0, 3}, 0, 5, 9},  // a step between two digits goes to the nearer: 4.5 is 5
        {{7, 3, 0}, 3, 5, 7},  // a range that starts off the far plane
    };
    for (const Case &c : cases) {
        Grid nearness(256, 1, 0);
        for (int v = 0; v < 256; ++v)
            nearness.cells[static_cast<std::size_t>(v)] = static_cast<unsigned char>(v);
        const Grid digits = depth_digits(nearness, c.range);
        const int levels = level_count(c.range);
        SCOPED_TRACE(testing::Message() << "range " << c.range.farthest << "-" << c.range.nearest << ", levels " << levels);
        EXPECT_EQ(digits.cells[0], c.digit_of_0);
        EXPECT_EQ(digits.cells[128], c.digit_of_128);
        EXPECT_EQ(digits.cells[255], c.digit_of_255);
        int distinct = 1;
        for (int v = 1; v < 256; ++v) {
            EXPECT_GE(digits.cells[static_cast<std::size_t>(v)], digits.cells[static_cast<std::size_t>(v) - 1]) << v;
            distinct += digits.cells[static_cast<std::size_t>(v)] != digits.cells[static_cast<std::size_t>(v) - 1];
        }
        EXPECT_EQ(distinct, levels);
    }
}

TEST(Nearness, AFigureOnAPlainGroundStandsOutOfItWhateverTheGroundsBrightness)
{
    // Dark on white and light on black alike: the ground is the far plane,
    // the figure the nearest; a grey square on white stands out as well.
    for (auto [square, ground] : {std::pair{0, 255}, std::pair{255, 0}, std::pair{128, 255}}) {
        const PictureCells cells = square_on_ground(square, ground);
        const NearnessRule rule = nearness_rule({cells}, false, false, 10);
        SCOPED_TRACE(testing::Message() << "square " << square << " on " << ground);
        // Any brightness within the tolerance of the ground's is as good.
        EXPECT_NEAR(rule.ground, ground, rule.tolerance);
        const Grid near = nearness_of(cells, rule);
        EXPECT_EQ(near.at(0, 0), 0);
        EXPECT_EQ(near.at(19, 11), 0);
        EXPECT_EQ(near.at(10, 6), 255);
    }
}

TEST(Nearness, AFigureMayReachOneEdgeOfItsGround)
{
    // A figure standing on the bottom edge: three edges are still the ground.
    const PictureCells cells = opaque_cells(20, 12, [](int x, int y) { return x >= 4 && x < 16 && y >= 4 ? 0 : 230; });
    const NearnessRule rule = nearness_rule({cells}, false, false, 10);
    EXPECT_NEAR(rule.ground, 230, rule.tolerance);
    EXPECT_EQ(nearness_of(cells, rule).at(10, 11), 255);
}

TEST(Nearness, InvertedTheGroundComesNearAndTheFigureGoesFar)
{
    const Grid near = nearness_alone(square_on_ground(0, 255), true);
    EXPECT_EQ(near.at(0, 0), 255);
    EXPECT_EQ(near.at(10, 6), 0);
}

TEST(Nearness, WithoutAGroundTheBrightnessUsedIsSpreadOverTheWholeRange)
{
    // A dim ramp that runs on past the edges: no ground, its darkest the far
    // plane and its brightest the nearest. One stray white cell in a
    // thousand does not narrow the spread.
    PictureCells ramp = opaque_cells(50, 30, [](int x, int) { return 60 + x; });
    ramp.shown.at(25, 15) = 255;
    const NearnessRule rule = nearness_rule({ramp}, false, false, 10);
    EXPECT_EQ(rule.ground, -1);
    EXPECT_EQ(rule.low, 60);
    EXPECT_EQ(rule.high, 109);
    const Grid near = nearness_of(ramp, rule);
    EXPECT_EQ(near.at(0, 0), 0);
    EXPECT_EQ(near.at(49, 0), 255);
    EXPECT_GT(near.at(30, 0), near.at(20, 0));
}

TEST(Nearness, AGroundNeedsSomethingOnIt)
{
    // A texture all of one brightness but for a few cells: a fog, not a
    // figure on a ground.
    const PictureCells fog = opaque_cells(20, 20, [](int x, int y) { return x == 10 && y == 10 ? 0 : 200; });
    EXPECT_EQ(nearness_rule({fog}, false, false, 10).ground, -1);
}

TEST(Nearness, OnTransparencyEveryOpaqueCellStandsAtLeastAStepOut)
{
    // A logo of two greys on a transparent ground: the transparency is the
    // far plane alone, the darker grey one step of ten out of it at least.
    PictureCells logo{Grid(20, 10, 0), Grid(20, 10, 0), Grid()};
    for (int x = 4; x < 16; ++x)
        for (int y = 2; y < 8; ++y) {
            logo.alpha.at(x, y) = 255;
            logo.shown.at(x, y) = x < 10 ? 50 : 200;
        }
    const NearnessRule rule = nearness_rule({logo}, false, false, 10);
    const Grid near = nearness_of(logo, rule);
    EXPECT_EQ(near.at(0, 0), 0);
    EXPECT_GE(near.at(5, 5), 26);
    EXPECT_EQ(near.at(12, 5), 255);
    // One colour alone stands at the nearest; inverted, transparency stays far.
    PictureCells plain = logo;
    for (unsigned char &c : plain.shown.cells)
        c = c ? 90 : 0;
    EXPECT_EQ(nearness_alone(plain).at(5, 5), 255);
    const Grid inverted = nearness_alone(logo, true);
    EXPECT_EQ(inverted.at(0, 0), 0);
    EXPECT_GT(inverted.at(5, 5), inverted.at(12, 5));
}

TEST(Nearness, AbsoluteLevelsAreTheBrightnessAsItIs)
{
    const PictureCells cells = square_on_ground(40, 200);
    const Grid near = nearness_alone(cells, false, true);
    EXPECT_EQ(near.at(0, 0), 200);
    EXPECT_EQ(near.at(10, 6), 40);
    const Grid inverted = nearness_alone(cells, true, true);
    EXPECT_EQ(inverted.at(0, 0), 55);
    EXPECT_EQ(inverted.at(10, 6), 215);
}

TEST(Nearness, OneRuleHoldsForEveryFrameOfAnAnimation)
{
    // A square that brightens over a black ground: a frame's depth follows
    // its own brightness, not the frame's own spread.
    const std::vector<PictureCells> frames = {square_on_ground(100, 0), square_on_ground(250, 0)};
    const NearnessRule rule = nearness_rule(frames, false, false, 10);
    const int dim = nearness_of(frames[0], rule).at(10, 6);
    const int bright = nearness_of(frames[1], rule).at(10, 6);
    EXPECT_EQ(bright, 255);
    EXPECT_GT(dim, 0);
    EXPECT_LT(dim, 160);
}

TEST(BlockSize, APictureKeepsItsAspectWithTwoPixelsOfHeightToARow)
{
    const CellSize room = {125, 39};
    struct Case {
        int width, height, units_per_row;
        bool to_fit;
        SizeChoice chosen;
        CellSize expected;
    };
    const Case cases[] = {
        {250, 78, 2, true, {}, {125, 20}},      // scaled to the room's width
        {100, 400, 2, true, {}, {20, 39}},      // tall: to the room's rows
        {40, 20, 2, false, {}, {40, 10}},       // fits already: kept
        {40, 20, 2, true, {}, {125, 31}},       // to fit: brought up to the room
        {250, 78, 2, true, {60, 0}, {60, 9}},   // a width chosen: the rows follow
        {250, 78, 2, true, {0, 10}, {64, 10}},  // rows chosen: the width follows
        {250, 78, 2, true, {7, 3}, {7, 3}},     // both chosen: both taken
        {1000, 2, 2, true, {0, 30}, {125, 30}}, // held within the largest block
        {30, 12, 1, false, {}, {30, 12}},       // text art: a character a row
    };
    for (const Case &c : cases) {
        const CellSize s = block_size(c.width, c.height, c.units_per_row, c.to_fit, c.chosen, room);
        EXPECT_EQ(s.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(s.rows, c.expected.rows) << c.width << "x" << c.height;
    }
}

// A photo's cells with its subject given: the square of square_on_ground.
PictureCells with_subject(PictureCells cells)
{
    cells.subject = Grid(cells.shown.width, cells.shown.height, 0);
    for (int y = 3; y < 9; ++y)
        for (int x = 6; x < 14; ++x)
            cells.subject.at(x, y) = 255;
    return cells;
}

TEST(PhotoNearness, TheSubjectStandsInFrontOfAGroundOfAnyBrightness)
{
    // A ground of stripes, dark and light, that no brightness makes plain,
    // and a subject darker than its light half: the ground goes far, the
    // subject to the nearest third, its brighter half nearer.
    PictureCells cells = with_subject(opaque_cells(20, 12, [](int x, int y) {
        if (x >= 6 && x < 14 && y >= 3 && y < 9)
            return x < 10 ? 60 : 120;
        return x % 2 ? 20 : 240;
    }));
    const NearnessRule rule = nearness_rule({cells}, false, false, 10);
    EXPECT_TRUE(rule.photo);
    const Grid near = nearness_of(cells, rule);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(near.at(x, 0), 0) << x;
    EXPECT_GE(near.at(7, 5), 170);
    EXPECT_EQ(near.at(12, 5), 255);
    EXPECT_LT(near.at(7, 5), near.at(12, 5));
    // Inverted, the subject sinks below its ground.
    const Grid inverted = nearness_of(cells, nearness_rule({cells}, true, false, 10));
    EXPECT_EQ(inverted.at(0, 0), 255);
    EXPECT_LE(inverted.at(12, 5), 85);
}

TEST(PhotoNearness, OnAPlainGroundWhatStandsOffTheSubjectKeepsItsDepth)
{
    // White, a subject of the ground's own brightness (lost by brightness
    // alone), and a dark patch off it: the patch stands as it would, the
    // subject at the nearest, the ground far.
    PictureCells cells = with_subject(
        opaque_cells(20, 12, [](int x, int y) { return x >= 1 && x < 4 && y >= 2 && y < 7 ? 0 : 250; }));
    const NearnessRule rule = nearness_rule({cells}, false, false, 10);
    EXPECT_GE(rule.ground, 0);
    const Grid near = nearness_of(cells, rule);
    EXPECT_EQ(near.at(2, 4), 255);
    EXPECT_EQ(near.at(10, 6), 255);
    EXPECT_EQ(near.at(0, 0), 0);
    EXPECT_EQ(near.at(17, 2), 0);
}

TEST(PhotoNearness, TheBrightnessRuleWhereTheSubjectDoesNotCount)
{
    // Read as depth, with absolute levels, and over two frames (an
    // animation keeps its brightness), the subject changes nothing.
    const PictureCells plain = square_on_ground(60, 200);
    const PictureCells photo = with_subject(plain);
    const auto same = [](const Grid &a, const Grid &b) { return a.cells == b.cells; };
    for (bool absolute : {false, true}) {
        const Grid a = nearness_of(plain, nearness_rule({plain}, false, absolute, 10, PictureKind::depth));
        const Grid b = nearness_of(photo, nearness_rule({photo}, false, absolute, 10, PictureKind::depth));
        EXPECT_TRUE(same(a, b)) << absolute;
    }
    EXPECT_FALSE(nearness_rule({photo}, false, true, 10).photo);
    EXPECT_FALSE(nearness_rule({photo, photo}, false, false, 10).photo);
}

// A frame of a disc of one colour on a ground of another, both given as
// luma and chroma.
PictureFrame disc_frame(int disc_cb, int disc_cr, int ground_cb, int ground_cr)
{
    PictureFrame frame;
    frame.width = 64;
    frame.height = 48;
    const std::size_t pixels = std::size_t{64} * 48;
    frame.grey.assign(pixels, 90);
    frame.alpha.assign(pixels, 255);
    frame.chroma.assign(pixels * 2, 128);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = (x - 32) * (x - 32) + (y - 24) * (y - 24) * 2 < 300;
            const std::size_t i = static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x);
            frame.chroma[2 * i] = static_cast<unsigned char>(in ? disc_cb : ground_cb);
            frame.chroma[2 * i + 1] = static_cast<unsigned char>(in ? disc_cr : ground_cr);
        }
    return frame;
}

TEST(PhotoNearness, AStillInColourIsAPhotoAndAGreyOneIsNot)
{
    if (!finds_subjects())
        GTEST_SKIP() << "this build finds no subjects";
    // Brown on a blue of its own brightness: its subject found, the disc.
    const PictureCells brown_on_blue = picture_cells(disc_frame(90, 170, 200, 100), 32, 12, PictureKind::automatic);
    ASSERT_FALSE(brown_on_blue.subject.cells.empty());
    EXPECT_EQ(brown_on_blue.subject.at(16, 6), 255);
    EXPECT_EQ(brown_on_blue.subject.at(1, 1), 0);
    // Grey stored in colour, and chroma this close to grey, is no photo,
    // unless it is asked to be one; read as depth, none is.
    const PictureFrame grey = disc_frame(132, 126, 128, 128);
    EXPECT_TRUE(picture_cells(grey, 32, 12, PictureKind::automatic).subject.cells.empty());
    EXPECT_TRUE(picture_cells(disc_frame(90, 170, 200, 100), 32, 12, PictureKind::depth).subject.cells.empty());
    // No subject where it hardly differs from its ground (a wallpaper's
    // lighter teal on teal), nor where it is all but the whole picture (a
    // painting in a thin frame).
    EXPECT_TRUE(picture_cells(disc_frame(196, 104, 200, 100), 32, 12, PictureKind::automatic).subject.cells.empty());
    PictureFrame framed = disc_frame(90, 170, 200, 100);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (x == 0 || y == 0 || x == 63 || y == 47)
                framed.grey[static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)] = 0;
            else
                framed.chroma[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 2] = 90;
    EXPECT_TRUE(picture_cells(framed, 32, 12, PictureKind::automatic).subject.cells.empty());
    // Transparency makes no photo: a logo's ground is its transparency.
    PictureFrame clear = disc_frame(90, 170, 200, 100);
    std::fill(clear.alpha.begin(), clear.alpha.begin() + std::ptrdiff_t{64} * 4, static_cast<unsigned char>(0));
    EXPECT_TRUE(picture_cells(clear, 32, 12, PictureKind::automatic).subject.cells.empty());
}

TEST(Budget, ABoundIsReachedExactlyAndNothingIsTakenPastIt)
{
    Budget budget;
    budget.bounds.blocks = 3;
    budget.bounds.total_pixels = 100;
    EXPECT_EQ(take_block(budget, 60), Failed::nothing);
    EXPECT_EQ(take_block(budget, 41), Failed::frames_too_large);
    EXPECT_EQ(budget.pixels, 60);
    EXPECT_EQ(take_block(budget, 40), Failed::nothing);
    EXPECT_EQ(take_block(budget, 0), Failed::nothing);
    EXPECT_EQ(take_block(budget, 0), Failed::too_many_blocks);
    EXPECT_EQ(budget.blocks, 3);
    EXPECT_EQ(budget.pixels, 100);
}

}  // namespace
