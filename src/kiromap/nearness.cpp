#include "kiromap/nearness.h"

#include "kiromap/scaling.h"

#include <algorithm>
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

// The grey of a cell as it is, undone from what is shown over black.
int grey_of(int shown, int alpha)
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
            sides[side].add(grey_of(f.shown.at(x, y), a));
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
            standing_out += std::abs(grey_of(f.shown.cells[i], a) - ground) > tolerance;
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
            const int v = spread_value(grey_of(f.shown.cells[i], a), rule);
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

PictureCells picture_cells(const PictureFrame &frame, int width, int rows)
{
    Grid shown(frame.width, frame.height, 0);
    Grid alpha(frame.width, frame.height, 0);
    for (std::size_t i = 0; i < shown.cells.size(); ++i) {
        shown.cells[i] = static_cast<unsigned char>((frame.grey[i] * frame.alpha[i] + 127) / 255);
        alpha.cells[i] = frame.alpha[i];
    }
    return {scale_grid(shown, width, rows), scale_grid(alpha, width, rows)};
}

NearnessRule nearness_rule(const std::vector<PictureCells> &frames, bool inverted, bool absolute, int levels)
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
    rule.ground = ground_of(frames, rule.tolerance);
    if (rule.ground >= 0)
        opaque_values(frames, rule).ends(rule.low, rule.high);
    if (rule.ground >= 0)
        rule.low = 0;  // the ground itself is the far plane
    // Transparency (a hundredth of the picture or more) is the far plane
    // alone: the opaque cells stand at least a step out of it.
    if (rule.ground < 0 && transparent * 100 >= cells)
        rule.floor = (256 + levels - 1) / levels;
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
            const int v = std::clamp(spread_value(grey_of(shown, a), rule), rule.low, rule.high);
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
        nearness.cells[i] = static_cast<unsigned char>(std::clamp(near, 0, 255));
    }
    return nearness;
}

}  // namespace kiromap
