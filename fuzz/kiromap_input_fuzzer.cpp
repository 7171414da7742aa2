// kiromap's readers on arbitrary bytes: the picture reader (every format
// the build's decoders read), the text-art reader and the listing
// reader, each within bounds small enough that no input runs long under
// the sanitizers. What they give must be a depth map kiroman reads; and a
// listing that kiroman made from any map must reveal digits that one map
// listing alike has all at once, among them every digit that all such maps
// share.
//
// Input: a byte that picks the reader (mod 4: picture, picture inverted,
// text art, listing; bit 2 turns any map the bytes make into a listing
// first), then the reader's bytes.
#include "harness.h"

#include "stereogram/cell_rule.h"
#include "stereogram/limits.h"
#include "kiromap/art/art_layout.h"
#include "kiromap/art/art_reader.h"
#include "kiromap/depth/depth_levels.h"
#include "kiromap/depth/depth_map.h"
#include "kiromap/reveal/listing_reader.h"
#include "kiromap/depth/map_size.h"
#include "kiromap/depth/nearness.h"
#include "kiromap/pictures/picture_reader.h"
#include "kiromap/reveal/reveal.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace kiromap;

namespace {

Budget small_budget()
{
    Budget budget;
    budget.bounds.frame_pixels = 1 << 18;
    budget.bounds.art_side = 512;
    budget.bounds.picture_pixels = 1 << 18;
    budget.bounds.decoder_bytes = std::size_t{16} << 20;
    budget.bounds.total_pixels = 1 << 20;
    budget.bounds.blocks = 16;
    return budget;
}

// The map as kiroman reads it: it lists the first block without a word of
// complaint.
void require_kiroman_reads(const DepthMap &map)
{
    if (map.blocks == 0)
        return;
    MemoryRun r;
    r.source = map.text;
    run_in_memory(r, {"/P", "map.txt"});
    require(r.status == 0, "kiroman lists every map kiromap writes");
}

void read_pictures(const Bytes &bytes, bool inverted)
{
    Budget budget = small_budget();
    DepthMap map;
    DepthRange range;
    range.nearest = 9;
    std::vector<PictureCells> frames;
    read_picture(bytes, frame_size_wanted(), budget, [&](const PictureFrame &frame) {
        require(static_cast<long long>(frame.width) * frame.height <= budget.bounds.picture_pixels,
                "a frame within the bound");
        const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
        require(frame.grey.size() == pixels && frame.alpha.size() == pixels, "grey and opacity of the frame's size");
        require(frame.chroma.empty() || frame.chroma.size() == 2 * pixels, "chroma of the frame's size");
        const Failed taken = take_blocks(budget, 1);
        if (taken != Failed::nothing)
            return taken;
        CellSize size = block_size(frame.width, frame.height, 2, true, SizeChoice(), largest_block());
        require(size.width >= 1 && size.width <= max_row_digits && size.rows >= 1 && size.rows <= max_image_rows,
                "a block within kiroman's limits");
        // A still's subject is looked for, as kiromap looks for it.
        frames.push_back(
            picture_cells(frame, size.width, size.rows, frames.empty() ? PictureKind::automatic : PictureKind::depth));
        const Grid &subject = frames.back().subject;
        require(subject.cells.empty() || (subject.width == size.width && subject.height == size.rows),
                "a subject of the block's size");
        return Failed::nothing;
    });
    for (bool absolute : {false, true}) {
        const NearnessRule rule = nearness_rule(frames, inverted, absolute, level_count(range));
        for (const PictureCells &cells : frames)
            add_block(map, depth_digits(nearness_of(cells, rule), range));
    }
    require(map.blocks <= 2 * budget.bounds.blocks, "no more blocks than the bound");
    require_kiroman_reads(map);
}

void read_text_art(const Bytes &bytes)
{
    Budget budget = small_budget();
    DepthMap map;
    ArtDepths depths;
    ArtPlace place;
    place.room = largest_block();
    place.margin = usual_art_margin(depths.far_plane);
    read_art(bytes, depths, budget, [&](const Grid &digits) {
        for (unsigned char d : digits.cells)
            require(d <= 9, "art is laid out in digits");
        // Art of block elements lays a character out as two cells by two.
        require(digits.width <= 2 * budget.bounds.art_side && digits.height <= 2 * budget.bounds.art_side &&
                    static_cast<long long>(digits.width) * digits.height <= budget.bounds.frame_pixels,
                "art within its bound");
        add_block(map, place_art(digits, place));
        return Failed::nothing;
    });
    require_kiroman_reads(map);
}

// The listing's rows revealed, each as long as its row, of digits and
// spaces only.
std::vector<std::string> reveal_listing(const Bytes &bytes)
{
    Budget budget = small_budget();
    std::vector<std::string> revealed;
    read_listing(bytes, budget, [&](const std::string *rows, int count) {
        for (int r = 0; r < count; ++r) {
            std::string digits = reveal_row(rows[r], r);
            require(digits.size() == rows[r].size(), "a revealed row is as long as its row");
            for (char c : digits)
                require(c == ' ' || (c >= '0' && c <= '9'), "a revealed row holds digits and spaces");
            revealed.push_back(digits);
        }
        return Failed::nothing;
    });
    return revealed;
}

// The image rows of a listing, its guide row left out, CRs dropped.
std::vector<std::string> listed_rows(const std::string &listing)
{
    std::vector<std::string> rows;
    std::string line;
    for (char c : listing) {
        if (c == '\n') {
            rows.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

// Of the maps whose row y lists as cells, and that have the digit of
// wanted wherever it holds one: for each cell, the depths (a bit each) that
// some such map gives it as a copy, and those it gives it as a drop; and
// one such map, or nothing when there is none. Found cell by cell over
// every depth and dot count, not as the reveal finds it.
struct Explanations {
    std::vector<unsigned> copies;
    std::vector<unsigned> drops;
    std::string map;
};

Explanations explanations(const std::string &cells, int y, const std::string &wanted)
{
    constexpr int states = depth_levels * dot_cycle_size;
    const std::size_t width = cells.size();
    const std::string full = std::string(seed_strip_of_row(y), seed_width) + cells;
    // The state after a cell: its depth and the dots the row took so far.
    // ways[c][s] holds, for a state s before cell c reached from the row's
    // start, the state it came from, plus 1 (0: not reached).
    std::vector<std::array<int, states>> ways(width + 1);
    std::vector<std::array<bool, states>> to_end(width + 1);
    for (auto &w : ways)
        w.fill(0);
    for (auto &t : to_end)
        t.fill(false);
    ways[0][0] = 1;
    to_end[width].fill(true);
    auto next = [&](std::size_t c, int s, int d) {
        int depth = s / dot_cycle_size;
        int dots = s % dot_cycle_size;
        if (wanted[c] != ' ' && wanted[c] - '0' != d)
            return -1;
        bool drop = d < depth;
        char made = cell_of(drop, dots, full.data() + seed_width, static_cast<int>(c), d);
        if (made != cells[c])
            return -1;
        return d * dot_cycle_size + (drop ? next_dot(dots) : dots);
    };
    for (std::size_t c = 0; c < width; ++c)
        for (int s = 0; s < states; ++s)
            for (int d = 0; ways[c][static_cast<std::size_t>(s)] && d < depth_levels; ++d)
                if (int t = next(c, s, d); t >= 0)
                    ways[c + 1][static_cast<std::size_t>(t)] = s + 1;
    for (std::size_t c = width; c-- > 0;)
        for (int s = 0; s < states; ++s)
            for (int d = 0; d < depth_levels; ++d)
                if (int t = next(c, s, d); t >= 0 && to_end[c + 1][static_cast<std::size_t>(t)])
                    to_end[c][static_cast<std::size_t>(s)] = true;
    Explanations found;
    found.copies.assign(width, 0);
    found.drops.assign(width, 0);
    for (std::size_t c = 0; c < width; ++c)
        for (int s = 0; s < states; ++s)
            for (int d = 0; ways[c][static_cast<std::size_t>(s)] && d < depth_levels; ++d)
                if (int t = next(c, s, d); t >= 0 && to_end[c + 1][static_cast<std::size_t>(t)])
                    (d < s / dot_cycle_size ? found.drops : found.copies)[c] |= 1u << d;
    int end = -1;
    for (int s = 0; s < states && end < 0; ++s)
        if (ways[width][static_cast<std::size_t>(s)])
            end = s;
    if (end < 0)
        return found;
    found.map.assign(width, '0');
    for (std::size_t c = width; c-- > 0;) {
        found.map[c] = static_cast<char>('0' + end / dot_cycle_size);
        end = ways[c + 1][static_cast<std::size_t>(end)] - 1;
    }
    return found;
}

// A map of the bytes' digits (any other byte ends a row), at most 39 rows
// of 125; kiroman lists it. Often more than one map lists alike (a run of
// one repeated character is any depth's copy; after a drop the depth may be
// lower or higher for a while, the dot is any drop's), so the reveal cannot
// always give this map's digit: what it gives must be the digits of one map
// that lists alike, and a digit wherever all such maps have this one, as a
// copy.
void reveal_what_kiroman_lists(const Bytes &bytes)
{
    std::vector<std::string> rows(1);
    for (unsigned char b : bytes) {
        if (rows.size() > static_cast<std::size_t>(max_image_rows))
            break;
        if (b >= '0' && b <= '9' && rows.back().size() < static_cast<std::size_t>(max_row_digits))
            rows.back() += static_cast<char>(b);
        else if (!rows.back().empty())
            rows.emplace_back();
    }
    if (rows.back().empty())
        rows.pop_back();
    if (rows.empty() || rows.size() > static_cast<std::size_t>(max_image_rows))
        return;
    MemoryRun r;
    for (const std::string &row : rows)
        r.source += row + "\n";
    run_in_memory(r, {"/P", "map.txt"});
    require(r.status == 0, "kiroman lists a map of digits");
    std::vector<std::string> revealed = reveal_listing(Bytes(r.screen.begin(), r.screen.end()));
    require(revealed.size() == rows.size(), "every row of the listing is revealed");
    const std::vector<std::string> listed = listed_rows(r.screen);
    require(listed.size() == rows.size(), "every row is listed");
    std::vector<std::string> witness;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const Explanations all = explanations(listed[y], static_cast<int>(y), std::string(rows[y].size(), ' '));
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            unsigned digit = 1u << (rows[y][x] - '0');
            require(((all.copies[x] | all.drops[x]) & digit) != 0, "the map itself is one that lists alike");
            if (all.copies[x] == digit && all.drops[x] == 0)
                require(revealed[y][x] == rows[y][x], "a digit every map listing alike shares is revealed");
        }
        const Explanations shown = explanations(listed[y], static_cast<int>(y), revealed[y]);
        require(!shown.map.empty(), "one map listing alike has every revealed digit");
        witness.push_back(shown.map);
    }
    // The map found lists as the map did, by kiroman's own hand.
    MemoryRun again;
    for (const std::string &row : witness)
        again.source += row + "\n";
    run_in_memory(again, {"/P", "map.txt"});
    require(again.status == 0 && again.screen == r.screen, "the map found lists alike");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzBytes in{data, size};
    std::uint8_t choice = in.take();
    std::string rest = in.rest();
    Bytes bytes(rest.begin(), rest.end());
    if (choice & 4) {
        reveal_what_kiroman_lists(bytes);
        return 0;
    }
    switch (choice & 3) {
    case 0:
    case 1:
        read_pictures(bytes, choice & 1);
        break;
    case 2:
        read_text_art(bytes);
        break;
    default:
        reveal_listing(bytes);
        break;
    }
    return 0;
}
