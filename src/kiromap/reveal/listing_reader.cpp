/*
 * Splits the text into lines in one pass and gathers image rows until a blank line, another guide
 * row or the end of the data closes the listing. Closing it charges the budget, hands the rows to
 * the sink and empties them for the next listing. The first failure, from the format, the budget
 * or the sink, ends the reading.
 */
#include "kiromap/reveal/listing_reader.h"

#include "stereogram/limits.h"
#include "system/text_mode.h"
#include "stereogram/guide_row.h"

#include <vector>

namespace kiromap {

static bool is_guide_row(const std::string &line)
{
    // Spaces after the mark, as an editor may leave them, change nothing.
    std::size_t after = 0;
    return begins_with_guide_mark(line.data(), line.size(), after) &&
           line.find_first_not_of(' ', after) == std::string::npos;
}

ListingRead read_listing(const Bytes &text, Budget &budget, const ListingSink &sink)
{
    ListingRead read;
    std::vector<std::string> rows;
    bool in_listing = false;
    int listings = 0;
    auto finish = [&]() -> Failed {
        // Cleared even when no rows were gathered, so after a blank line rows are refused until a
        // new guide row comes.
        in_listing = false;
        if (rows.empty())
            return Failed::nothing;
        ++listings;
        // Each row is charged at full width however short it is, before the sink sees it: 10 rows
        // of at most 125 cells cost 1250.
        Failed fault = take_block(budget, static_cast<long long>(rows.size()) * max_row_digits);
        if (fault == Failed::nothing)
            fault = sink(rows.data(), static_cast<int>(rows.size()));
        rows.clear();
        return fault;
    };
    std::string line;
    int number = 0;
    std::size_t i = 0;
    bool ended = false;
    while (!ended && i < text.size()) {
        line.clear();
        ++number;
        for (; i < text.size(); ++i) {
            unsigned char c = text[i];
            if (c == end_of_text) {
                ended = true;
                break;
            }
            if (c == '\n') {
                ++i;
                break;
            }
            if (c != '\r')
                line += static_cast<char>(c);
            // Tested at each byte, so a file without line ends is given up at byte 126 of a line
            // and not gathered whole.
            if (line.size() > static_cast<std::size_t>(max_row_digits)) {
                read.failure.what = Failed::not_a_listing;
                read.line = number;
                return read;
            }
        }
        if (line.empty()) {
            read.failure.what = finish();
            if (read.failure.what != Failed::nothing)
                return read;
            continue;
        }
        if (is_guide_row(line)) {
            read.failure.what = finish();
            if (read.failure.what != Failed::nothing)
                return read;
            in_listing = true;
            continue;
        }
        if (!in_listing || rows.size() == static_cast<std::size_t>(max_image_rows)) {
            read.failure.what = Failed::not_a_listing;
            read.line = number;
            return read;
        }
        rows.push_back(line);
    }
    // The last listing may have no blank line after it, so it is closed here.
    read.failure.what = finish();
    if (read.failure.what == Failed::nothing && listings == 0)
        read.failure.what = Failed::nothing_to_map;
    return read;
}

}  // namespace kiromap
