#include "rds2cast/conversion/recording_start.h"

#include "stereogram/drawn_bytes.h"
#include "stereogram/guide_row.h"

#include <string>

namespace rds2cast {

namespace {

// The guide row on a line of its own, as a first frame listed with /P
// begins.
bool is_guide_row(const char *piece, std::size_t size)
{
    std::size_t after = 0;
    return begins_with_guide_mark(piece, size, after) && size - after == 1 && piece[after] == '\n';
}

}  // namespace

bool begins_recording(const char *piece, std::size_t size)
{
    static const std::string animation = std::string(clear_screen) + drawn_hide_cursor;
    static const std::string empty_listing = std::string(drawn_show_cursor) + "\n";
    return (size >= animation.size() && animation.compare(0, animation.size(), piece, animation.size()) == 0) ||
           empty_listing.compare(0, std::string::npos, piece, size) == 0 || is_guide_row(piece, size);
}

}  // namespace rds2cast
