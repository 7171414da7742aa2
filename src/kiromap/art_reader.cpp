#include "kiromap/art_reader.h"

#include "console/text_mode.h"

#include <algorithm>

namespace kiromap {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr int tab_stop = 8;

// The cell of any character that is neither a space nor a digit.
constexpr int ink_cell = -1;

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

// Calls put(column, cell) for every cell of the line that is not far plane
// and returns the line's width in cells, or -1 once it passes max_width.
template <typename Put> long long lay_out_line(const Bytes &text, std::size_t i, std::size_t stop, long long max_width, Put put)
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
        } else {
            if (c >= 0xC0) {
                // A UTF-8 character: its continuation bytes make no cells.
                while (i < stop && (text[i] & 0xC0) == 0x80)
                    ++i;
            }
            if (c != ' ')
                put(column, c >= '0' && c <= '9' ? c - '0' : ink_cell);
            ++column;
        }
        if (column > max_width)
            return -1;
    }
    return column;
}

struct Extent {
    int frames = 0;
    long long width = 0;
    long long height = 0;
    bool too_large = false;
};

Extent measure(const Bytes &text, long long max_cells)
{
    Extent extent;
    LineCursor lines(text);
    std::size_t start = 0;
    std::size_t stop = 0;
    long long height = 0;
    while (lines.next(start, stop)) {
        long long width = lay_out_line(text, start, stop, max_cells, [](long long, int) {});
        if (width < 0) {
            extent.too_large = true;
            extent.width = max_cells + 1;
            return extent;
        }
        if (width == 0) {
            height = 0;
            continue;
        }
        if (height++ == 0)
            ++extent.frames;
        extent.width = std::max(extent.width, width);
        extent.height = std::max(extent.height, height);
        if (extent.width * extent.height > max_cells) {
            extent.too_large = true;
            return extent;
        }
    }
    return extent;
}

}  // namespace

ArtRead read_art(const Bytes &text, ArtDepths depths, Budget &budget, const ArtSink &sink)
{
    ArtRead read;
    const Extent extent = measure(text, budget.bounds.frame_pixels);
    auto clipped = [](long long n) { return static_cast<int>(std::min<long long>(n, 0x7FFFFFFF)); };
    read.width = clipped(extent.width);
    read.height = clipped(extent.height);
    if (extent.too_large) {
        read.fault = Fault::art_too_large;
        return read;
    }
    if (extent.frames == 0) {
        read.fault = Fault::nothing_to_map;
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
        bool blank = lay_out_line(text, start, stop, extent.width, [](long long, int) {}) == 0;
        if (blank) {
            if (row >= 0) {
                Fault fault = finish_frame();
                if (fault != Fault::none) {
                    read.fault = fault;
                    return read;
                }
            }
            continue;
        }
        if (row < 0) {
            Fault taken = take_frame(budget, extent.width * extent.height);
            if (taken != Fault::none) {
                read.fault = taken;
                return read;
            }
            frame = Grid(read.width, read.height, far_plane);
            row = 0;
        }
        lay_out_line(text, start, stop, extent.width, [&](long long column, int cell) {
            frame.at(static_cast<int>(column), row) = cell == ink_cell ? ink : static_cast<unsigned char>(cell);
        });
        ++row;
    }
    if (row >= 0)
        read.fault = finish_frame();
    return read;
}

}  // namespace kiromap
