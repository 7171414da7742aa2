// kiromap's readers on arbitrary bytes: the picture reader (every format
// the build's decoders read), the text-art reader and the listing
// reader, each within bounds small enough that no input runs long under
// the sanitizers. What they give must be a depth map kiroman reads; and a
// listing that kiroman made from any map must reveal that map's digits,
// away from its changes of depth.
//
// Input: a byte that picks the reader (mod 4: picture, picture inverted,
// text art, listing; bit 2 turns any map the bytes make into a listing
// first), then the reader's bytes.
#include "harness.h"

#include "stereogram/limits.h"
#include "kiromap/art_layout.h"
#include "kiromap/art_reader.h"
#include "kiromap/depth_levels.h"
#include "kiromap/depth_map.h"
#include "kiromap/listing_reader.h"
#include "kiromap/map_size.h"
#include "kiromap/nearness.h"
#include "kiromap/picture_reader.h"
#include "kiromap/reveal.h"

#include <algorithm>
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
        CellSize size = block_size(frame.width, frame.height, 2, true, SizeChoice(), largest_block());
        require(size.width >= 1 && size.width <= max_row_digits && size.rows >= 1 && size.rows <= max_image_rows,
                "a block within kiroman's limits");
        frames.push_back(picture_cells(frame, size.width, size.rows));
        return Fault::none;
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
        require(digits.width <= budget.bounds.art_side && digits.height <= budget.bounds.art_side,
                "art within its bound");
        add_block(map, place_art(digits, place));
        return Fault::none;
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
        return Fault::none;
    });
    return revealed;
}

// A map of the bytes' digits (any other byte ends a row), at most 39 rows
// of 125; kiroman lists it, and revealed, each cell must be the map's digit
// or a space.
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
    // Where the cells repeat so that another map lists alike, the most even
    // one may be shown: that happens only about a change of depth.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::string &row = rows[y];
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (revealed[y][x] == ' ' || revealed[y][x] == row[x])
                continue;
            std::size_t from = x < 2 ? 0 : x - 2;
            std::size_t to = std::min(row.size(), x + 3);
            require(row.find_first_not_of(row[x], from) < to, "a revealed digit is the map's away from a change of depth");
        }
    }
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
