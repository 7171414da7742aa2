#include "kiromap/depth/nearness.h"

#include "kiromap/depth/scaling.h"
#include "kiromap/depth/subject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kiromap {

namespace {

// A cell at least half opaque counts as opaque; one nearly all opaque, as
// solid.
constexpr int opaque_from = 128;
constexpr int solid_from = 240;
// Brightness within a tolerance of the ground's is the ground (noise, a
// JPEG's ringing): a sixteenth of the brightness the picture uses, at most
// this.
constexpr int most_tolerance = 8;
// Brightness that spans no more than this is one: a cell's grey is only as
// good as its opacity lets it be told from what is shown.
constexpr int flat_span = 2;
// The share of a picture's pixels at either end of its brightness left out
// of the spread (per thousand), so that a stray pixel does not narrow it.
constexpr long long strays_per_thousand = 1;
// The share of the opaque cells (in hundredths) that must stand out of a
// ground for it to be one.
constexpr long long least_figure_percent = 5;

// A photo's subject is looked for on a picture brought to at most this
// many pixels each way: enough for a subject of a few cells to be found,
// little enough to be quick.
constexpr int subject_side = 256;
// A picture is in colour where this share of its pixels (in hundredths)
// are this far (Cb and Cr apart from grey, summed) from grey: a grey
// picture stored in colour stays grey.
constexpr long long coloured_percent = 2;
constexpr int coloured_from = 12;
// The subject stands in the nearest third of the range, its brightness
// its relief there.
constexpr int subject_near = 170;
// The share of the cells off a photo's subject (in hundredths) that may
// stand out of a plain ground.
constexpr long long most_standing_off_subject_percent = 30;

// The grey of a cell as it is, undone from what is shown over black.
int grey_as_is(int shown, int alpha)
{
    return alpha == 0 ? 0 : std::min(255, (shown * 255 + alpha / 2) / alpha);
}

struct Histogram {
    long long counts[256] = {};
    long long total = 0;

    void add(int value)
    {
        ++counts[value];
        ++total;
    }
    // The least and the greatest value once the strays at each end are left
    // out.
    void ends(int &low, int &high) const
    {
        const long long strays = total * strays_per_thousand / 1000;
        long long seen = 0;
        for (low = 0; low < 255; ++low) {
            seen += counts[low];
            if (seen > strays)
                break;
        }
        seen = 0;
        for (high = 255; high > 0; --high) {
            seen += counts[high];
            if (seen > strays)
                break;
        }
        high = std::max(high, low);
    }
};

// The ground's brightness: the one that, give or take the tolerance, at
// least half the cells of three of the four edges of the frames have (a
// figure may reach one edge; a photograph's sky is one edge, not three);
// -1 when there is none (transparency, a picture that runs on past its
// edges).
int ground_of(const std::vector<PictureCells> &frames, int tolerance)
{
    Histogram sides[4];
    long long side_cells[4] = {};
    auto look = [&](int side, const PictureCells &f, int x, int y) {
        ++side_cells[side];
        const int a = f.alpha.at(x, y);
        if (a >= opaque_from)
            sides[side].add(grey_as_is(f.shown.at(x, y), a));
    };
    for (const PictureCells &f : frames) {
        const int w = f.shown.width;
        const int h = f.shown.height;
        for (int x = 0; x < w; ++x) {
            look(0, f, x, 0);
            look(1, f, x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            look(2, f, 0, y);
            look(3, f, w - 1, y);
        }
    }
    double best = 0;
    int ground = -1;
    for (int b = 0; b < 256; ++b) {
        double share = 0;
        int held = 0;
        for (int side = 0; side < 4; ++side) {
            long long near_b = 0;
            for (int v = std::max(0, b - tolerance); v <= std::min(255, b + tolerance); ++v)
                near_b += sides[side].counts[v];
            share += static_cast<double>(near_b) / static_cast<double>(side_cells[side]);
            held += near_b * 2 >= side_cells[side];
        }
        if (held >= 3 && share > best) {
            best = share;
            ground = b;
        }
    }
    if (ground < 0)
        return -1;
    // A ground has something on it: a picture all of whose cells are of the
    // edge's brightness (a texture, a fog) has none.
    long long opaque = 0;
    long long standing_out = 0;
    for (const PictureCells &f : frames) {
        for (std::size_t i = 0; i < f.shown.cells.size(); ++i) {
            const int a = f.alpha.cells[i];
            if (a < opaque_from)
                continue;
            ++opaque;
            standing_out += std::abs(grey_as_is(f.shown.cells[i], a) - ground) > tolerance;
        }
    }
    return standing_out * 100 >= opaque * least_figure_percent ? ground : -1;
}

// What the spread goes by: the distance from the ground, less the
// tolerance, or the brightness itself.
int spread_value(int grey, const NearnessRule &rule)
{
    return rule.ground < 0 ? grey : std::max(0, std::abs(grey - rule.ground) - rule.tolerance);
}

// The values of the cells that the spread goes by, each as spread_value
// gives it under the rule: the solid cells where they differ, since the
// grey of a cell only in part opaque is known only roughly; else the opaque.
Histogram opaque_values(const std::vector<PictureCells> &frames, const NearnessRule &rule)
{
    Histogram solid;
    Histogram opaque;
    for (const PictureCells &f : frames) {
        for (std::size_t i = 0; i < f.shown.cells.size(); ++i) {
            const int a = f.alpha.cells[i];
            if (a < opaque_from)
                continue;
            const int v = spread_value(grey_as_is(f.shown.cells[i], a), rule);
            opaque.add(v);
            if (a >= solid_from)
                solid.add(v);
        }
    }
    // Solid cells all of one brightness (where only the ground is solid, the
    // figure fading into it) tell nothing of the figure's: then the opaque.
    int low = 0;
    int high = 0;
    solid.ends(low, high);
    return solid.total > 0 && high - low > flat_span ? solid : opaque;
}

}  // namespace

namespace {

// The frame small and in colour, for its subject to be looked for; empty
// when it is not a photo: grey where `kind` wants colour, or with
// transparency.
ColourGrid colour_grid(const PictureFrame &frame, PictureKind kind)
{
    ColourGrid grid;
    const long long side = std::max(frame.width, frame.height);
    if (side <= 0)
        return grid;
    const int w = static_cast<int>(std::max<long long>(1, frame.width * std::min<long long>(side, subject_side) / side));
    const int h = static_cast<int>(std::max<long long>(1, frame.height * std::min<long long>(side, subject_side) / side));
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint64_t> sums(cells * 4, 0);
    std::vector<std::uint64_t> pixels(cells, 0);
    long long see_through = 0;
    const bool chroma = !frame.chroma.empty();
    // Each column's cell, worked out once rather than for every pixel.
    std::vector<std::size_t> column_cell(static_cast<std::size_t>(frame.width));
    for (int x = 0; x < frame.width; ++x)
        column_cell[static_cast<std::size_t>(x)] =
            static_cast<std::size_t>(static_cast<long long>(x) * w / frame.width);
    for (int y = 0; y < frame.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(static_cast<long long>(y) * h / frame.height) *
                                static_cast<std::size_t>(w);
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                  static_cast<std::size_t>(x);
            const std::size_t c = row + column_cell[static_cast<std::size_t>(x)];
            see_through += frame.alpha[i] < solid_from;
            sums[4 * c] += frame.grey[i];
            sums[4 * c + 1] += chroma ? frame.chroma[2 * i] : 128u;
            sums[4 * c + 2] += chroma ? frame.chroma[2 * i + 1] : 128u;
            ++pixels[c];
        }
    }
    if (see_through * 100 >= static_cast<long long>(frame.alpha.size()))
        return grid;
    grid.red = Grid(w, h, 0);
    grid.green = Grid(w, h, 0);
    grid.blue = Grid(w, h, 0);
    long long coloured = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        const std::uint64_t n = std::max<std::uint64_t>(1, pixels[c]);
        const int luma = static_cast<int>((sums[4 * c] + n / 2) / n);
        const int cb = static_cast<int>((sums[4 * c + 1] + n / 2) / n) - 128;
        const int cr = static_cast<int>((sums[4 * c + 2] + n / 2) / n) - 128;
        coloured += std::abs(cb) + std::abs(cr) >= coloured_from;
        grid.red.cells[c] = static_cast<unsigned char>(std::clamp(luma + (359 * cr + 128) / 256, 0, 255));
        grid.green.cells[c] = static_cast<unsigned char>(std::clamp(luma - (88 * cb + 183 * cr + 128) / 256, 0, 255));
        grid.blue.cells[c] = static_cast<unsigned char>(std::clamp(luma + (454 * cb + 128) / 256, 0, 255));
    }
    if (kind == PictureKind::automatic && coloured * 100 < static_cast<long long>(cells) * coloured_percent)
        return ColourGrid();
    return grid;
}

}  // namespace

PictureCells picture_cells(const PictureFrame &frame, int width, int rows, PictureKind kind)
{
    // An opaque frame (most photos) shows its grey as it is, and its
    // opacity needs no scaling: half the work of a large picture's cells.
    const bool opaque = std::all_of(frame.alpha.begin(), frame.alpha.end(), [](unsigned char a) { return a == 255; });
    Grid shown(frame.width, frame.height, 0);
    if (opaque) {
        shown.cells = frame.grey;
    } else {
        for (std::size_t i = 0; i < shown.cells.size(); ++i)
            shown.cells[i] = static_cast<unsigned char>((frame.grey[i] * frame.alpha[i] + 127) / 255);
    }
    Grid alpha(opaque ? width : frame.width, opaque ? rows : frame.height, 255);
    if (!opaque)
        alpha.cells = frame.alpha;
    PictureCells cells{scale_grid(shown, width, rows), scale_grid(alpha, width, rows), Grid()};
    if (kind == PictureKind::depth || !finds_subjects())
        return cells;
    const ColourGrid colour = colour_grid(frame, kind);
    if (colour.red.cells.empty())
        return cells;
    const Grid subject = find_subject(colour);
    if (!subject.cells.empty())
        cells.subject = scale_grid(subject, width, rows);
    return cells;
}

NearnessRule nearness_rule(const std::vector<PictureCells> &frames, bool inverted, bool absolute, int levels,
                           PictureKind kind)
{
    NearnessRule rule;
    rule.absolute = absolute;
    rule.inverted = inverted;
    if (absolute)
        return rule;
    long long cells = 0;
    long long transparent = 0;
    for (const PictureCells &f : frames) {
        cells += static_cast<long long>(f.alpha.cells.size());
        for (unsigned char a : f.alpha.cells)
            transparent += a < opaque_from;
    }
    opaque_values(frames, rule).ends(rule.low, rule.high);
    rule.tolerance = std::clamp((rule.high - rule.low) / 16, 1, most_tolerance);
    rule.ground = kind == PictureKind::depth ? -1 : ground_of(frames, rule.tolerance);
    if (rule.ground >= 0)
        opaque_values(frames, rule).ends(rule.low, rule.high);
    if (rule.ground >= 0)
        rule.low = 0;  // the ground itself is the far plane
    // Transparency (a hundredth of the picture or more) is the far plane
    // alone: the opaque cells stand at least a step out of it.
    if (rule.ground < 0 && transparent * 100 >= cells)
        rule.floor = (256 + levels - 1) / levels;
    if (kind != PictureKind::depth && frames.size() == 1 && !frames[0].subject.cells.empty()) {
        // The relief within the subject spreads the brightness of the cells
        // mostly the subject's.
        const PictureCells &f = frames[0];
        Histogram within;
        for (std::size_t i = 0; i < f.subject.cells.size(); ++i)
            if (f.subject.cells[i] >= 128)
                within.add(grey_as_is(f.shown.cells[i], f.alpha.cells[i]));
        rule.photo = true;
        if (within.total > 0)
            within.ends(rule.subject_low, rule.subject_high);
        // A ground is plain where little of what lies off the subject stands
        // out of it (a fish's bubbles); a teapot's checked floor is no part
        // of a plain ground, and goes far with the rest.
        long long off_subject = 0;
        long long standing = 0;
        for (std::size_t i = 0; rule.ground >= 0 && i < f.subject.cells.size(); ++i) {
            if (f.subject.cells[i] >= 128)
                continue;
            ++off_subject;
            standing += spread_value(grey_as_is(f.shown.cells[i], f.alpha.cells[i]), rule) > 0;
        }
        if (standing * 100 > off_subject * most_standing_off_subject_percent)
            rule.ground = -1;
    }
    return rule;
}

Grid nearness_of(const PictureCells &cells, const NearnessRule &rule)
{
    Grid nearness = cells.shown;
    for (std::size_t i = 0; i < nearness.cells.size(); ++i) {
        const int shown = cells.shown.cells[i];
        const int a = cells.alpha.cells[i];
        int near = 0;
        if (rule.absolute) {
            near = rule.inverted ? a - shown : shown;
        } else if (a > 0) {
            const int v = std::clamp(spread_value(grey_as_is(shown, a), rule), rule.low, rule.high);
            // One brightness alone stands at the nearest on transparency;
            // anywhere else it is a plane, and far.
            int t = rule.high - rule.low > flat_span ? (v - rule.low) * 255 / (rule.high - rule.low)
                                                     : rule.floor > 0 ? 255 : 0;
            if (rule.inverted)
                t = 255 - t;
            // A cell at least half covered stands whole, so that a stroke
            // thinner than a cell is not lost; less covered, in part.
            near = (rule.floor + t * (255 - rule.floor) / 255) * std::min(255, 2 * a) / 255;
        }
        if (rule.photo && !rule.absolute) {
            // On a plain ground what stands out of it keeps its depth (a
            // drawing's strokes, the bubbles by a fish); elsewhere the
            // ground's brightness says nothing of depth.
            const int v = std::clamp(grey_as_is(shown, a), rule.subject_low, rule.subject_high);
            const int span = rule.subject_high - rule.subject_low;
            // A subject of one brightness stands at the nearest.
            const int relief = span > flat_span ? (v - rule.subject_low) * (255 - subject_near) / span
                                                : 255 - subject_near;
            int subject = cells.subject.cells[i] * (subject_near + relief) / 255;
            if (rule.inverted)
                subject = 255 - subject;
            near = rule.ground < 0 ? subject : rule.inverted ? std::min(near, subject) : std::max(near, subject);
        }
        nearness.cells[i] = static_cast<unsigned char>(std::clamp(near, 0, 255));
    }
    return nearness;
}

}  // namespace kiromap
