#include "kiromap/art/art_reader.h"

#include "system/text_mode.h"
#include "text/terminal_encoding.h"
#include "text/utf8_form.h"

#include <algorithm>

namespace kiromap {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr int tab_stop = 8;

// The cell of any character that is neither a space nor a digit.
constexpr int ink_cell = -1;
// The cell of a block element, U+2580 + n: block_cell + n.
constexpr int block_cell = 100;
constexpr int block_count = 32;

// How much of each quarter of its cell a block element inks, in quarters
// of it, one hexadecimal digit each: upper left, upper right, lower left,
// lower right. The shades ink all four alike, a quarter to three quarters.
constexpr unsigned block_shares[block_count] = {
    0x4400, 0x0011, 0x0022, 0x0033, 0x0044, 0x1144, 0x2244, 0x3344,  // ▀ ▁ ▂ ▃ ▄ ▅ ▆ ▇
    0x4444, 0x4343, 0x4242, 0x4141, 0x4040, 0x3030, 0x2020, 0x1010,  // █ ▉ ▊ ▋ ▌ ▍ ▎ ▏
    0x0404, 0x1111, 0x2222, 0x3333, 0x1100, 0x0101, 0x0040, 0x0004,  // ▐ ░ ▒ ▓ ▔ ▕ ▖ ▗
    0x4000, 0x4044, 0x4004, 0x4440, 0x4404, 0x0400, 0x0440, 0x0444,  // ▘ ▙ ▚ ▛ ▜ ▝ ▞ ▟
};
constexpr int quarters = 4;

// The text's lines one after another, each without its line feed and CRs.
struct LineCursor {
    const Bytes &text;
    std::size_t position = 0;
    std::size_t end;  // the data ends at the first 0x1A

    explicit LineCursor(const Bytes &t) : text(t)
    {
        end = static_cast<std::size_t>(std::find(t.begin(), t.end(), end_of_text) - t.begin());
    }
    bool next(std::size_t &start, std::size_t &stop)
    {
        if (position >= end)
            return false;
        start = position;
        stop = static_cast<std::size_t>(std::find(text.begin() + static_cast<long>(position),
                                                  text.begin() + static_cast<long>(end), '\n') - text.begin());
        position = stop + 1;
        return true;
    }
};

// The length of the UTF-8 character at i (its bytes all there, no longer
// than it must be, no surrogate, at most U+10FFFF), or 0.
std::size_t utf8_length(const Bytes &b, std::size_t i)
{
    const Utf8Lead lead = utf8_lead(b[i]);
    const std::size_t n = lead.size;
    if (n == 0 || i + n > b.size())
        return 0;
    if (n > 1 && (b[i + 1] < lead.second_low || b[i + 1] > lead.second_high))
        return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return n;
}

// The encoding the text is in: UTF-8 when every character is one, code page
// 932 when every character is one of that; not text at all with a NUL or
// with a byte neither explains. The whole input is looked at, past a 0x1A:
// a picture's first bytes may well pass for text.
enum class ArtEncoding { utf8, cp932, not_text };

ArtEncoding encoding_of(const Bytes &text)
{
    if (std::find(text.begin(), text.end(), 0) != text.end())
        return ArtEncoding::not_text;
    bool utf8 = true;
    for (std::size_t i = 0; i < text.size() && utf8;) {
        const std::size_t n = utf8_length(text, i);
        utf8 = n > 0;
        i += n;
    }
    if (utf8)
        return ArtEncoding::utf8;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        if (is_shift_jis_lead(c)) {
            if (i + 1 >= text.size() || !is_shift_jis_trail(text[i + 1]))
                return ArtEncoding::not_text;
            i += 2;
        } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
            return ArtEncoding::not_text;  // no character of the code page
        } else {
            ++i;
        }
    }
    return ArtEncoding::cp932;
}

// Calls put(column, cell) for every cell of the line that is not far plane
// and returns the line's width in cells. A character of two bytes in code
// page 932 is two cells, as wide as a terminal shows it.
template <typename Put> long long lay_out_line(const Bytes &text, ArtEncoding encoding, std::size_t i, std::size_t stop, Put put)
{
    long long column = 0;
    while (i < stop) {
        unsigned char c = text[i++];
        if (c == '\r')
            continue;
        if (c == escape) {
            // A control sequence (ESC [ parameters, then a final byte) or
            // an escape and its one character: no cell.
            if (i < stop && text[i] == '[') {
                ++i;
                while (i < stop && !(text[i] >= 0x40 && text[i] <= 0x7E))
                    ++i;
            }
            ++i;
            continue;
        }
        if (c == '\t') {
            column = (column / tab_stop + 1) * tab_stop;
        } else if (encoding == ArtEncoding::cp932 && is_shift_jis_lead(c) && i < stop) {
            ++i;
            put(column++, ink_cell);
            put(column++, ink_cell);
        } else {
            int cell = c >= '0' && c <= '9' ? c - '0' : ink_cell;
            if (encoding == ArtEncoding::utf8 && c >= 0xC0) {
                // U+2580 to U+259F: E2 96 80 to E2 96 9F.
                if (c == 0xE2 && i + 1 < stop && text[i] == 0x96 && text[i + 1] >= 0x80 && text[i + 1] < 0x80 + block_count)
                    cell = block_cell + (text[i + 1] - 0x80);
                // A UTF-8 character: its continuation bytes make no cells.
                while (i < stop && (text[i] & 0xC0) == 0x80)
                    ++i;
            }
            if (c != ' ')
                put(column, cell);
            ++column;
        }
    }
    return column;
}

struct Extent {
    int frames = 0;
    long long width = 0;   // of the widest line
    long long height = 0;  // of the tallest frame
    bool blocks = false;   // any block element, anywhere
};

// The whole text measured, however large, so that a message can say how
// large it is: a count of cells costs nothing like their layout.
Extent measure(const Bytes &text, ArtEncoding encoding)
{
    Extent extent;
    LineCursor lines(text);
    std::size_t start = 0;
    std::size_t stop = 0;
    long long height = 0;
    while (lines.next(start, stop)) {
        long long width = lay_out_line(text, encoding, start, stop, [&](long long, int cell) {
            extent.blocks = extent.blocks || cell >= block_cell;
        });
        if (width == 0) {
            height = 0;
            continue;
        }
        if (height++ == 0)
            ++extent.frames;
        extent.width = std::max(extent.width, width);
        extent.height = std::max(extent.height, height);
    }
    return extent;
}

}  // namespace

ArtRead read_art(const Bytes &text, ArtDepths depths, Budget &budget, const ArtSink &sink)
{
    ArtRead read;
    const ArtEncoding encoding = encoding_of(text);
    if (encoding == ArtEncoding::not_text) {
        read.failure.what = Failed::art_not_text;
        return read;
    }
    const Extent extent = measure(text, encoding);
    auto clipped = [](long long n) { return static_cast<int>(std::min<long long>(n, 0x7FFFFFFF)); };
    read.width = clipped(extent.width);
    read.height = clipped(extent.height);
    // Art drawn with block elements is read a quarter of a character a
    // cell, two across and two down, so that its halves and quadrants keep
    // their shape and the art its aspect.
    const int scale = extent.blocks ? 2 : 1;
    const long long side = budget.bounds.art_side;
    const long long cells = extent.width * extent.height * scale * scale;
    if (extent.width > side || extent.height > side || cells > budget.bounds.frame_pixels) {
        read.failure.what = Failed::art_too_large;
        return read;
    }
    if (extent.frames == 0) {
        read.failure.what = Failed::nothing_to_map;
        return read;
    }
    const unsigned char far_plane = static_cast<unsigned char>(depths.far_plane);
    const unsigned char ink = static_cast<unsigned char>(depths.ink);
    LineCursor lines(text);
    std::size_t start = 0;
    std::size_t stop = 0;
    Grid frame;
    int row = -1;  // the row of the frame being laid out; -1: none
    auto finish_frame = [&]() {
        row = -1;
        return sink(frame);
    };
    while (lines.next(start, stop)) {
        bool blank = lay_out_line(text, encoding, start, stop, [](long long, int) {}) == 0;
        if (blank) {
            if (row >= 0) {
                Failed fault = finish_frame();
                if (fault != Failed::nothing) {
                    read.failure.what = fault;
                    return read;
                }
            }
            continue;
        }
        if (row < 0) {
            Failed taken = take_block(budget, cells);
            if (taken != Failed::nothing) {
                read.failure.what = taken;
                return read;
            }
            frame = Grid(read.width * scale, read.height * scale, far_plane);
            row = 0;
        }
        lay_out_line(text, encoding, start, stop, [&](long long column, int cell) {
            const int x = static_cast<int>(column) * scale;
            const int y = row * scale;
            for (int q = 0; q < scale * scale; ++q) {
                unsigned char &at = frame.at(x + q % scale, y + q / scale);
                if (cell >= block_cell) {
                    // A quarter's depth follows the share of it inked, short
                    // of the ink: a light shade stays on the far plane.
                    const unsigned share = block_shares[cell - block_cell] >> (4 * (quarters - 1 - q)) & 0xF;
                    at = static_cast<unsigned char>(depths.far_plane +
                                                    (depths.ink - depths.far_plane) * static_cast<int>(share) / quarters);
                } else {
                    at = cell == ink_cell ? ink : static_cast<unsigned char>(cell);
                }
            }
        });
        ++row;
    }
    if (row >= 0)
        read.failure.what = finish_frame();
    return read;
}

}  // namespace kiromap
