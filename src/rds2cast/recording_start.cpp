#include "rds2cast/recording_start.h"

#include "base/drawn_bytes.h"

#include <cstring>
#include <string>

namespace {

// The guide row of synth/guide_row.h on a line of its own: spaces, then two
// asterisks nine columns apart.
bool is_guide_row(const char *piece, std::size_t size)
{
    std::size_t i = 0;
    while (i < size && piece[i] == ' ')
        ++i;
    static const char asterisks[] = "*        *\n";
    return size - i == sizeof asterisks - 1 && std::memcmp(piece + i, asterisks, size - i) == 0;
}

}  // namespace

bool begins_recording(const char *piece, std::size_t size)
{
    static const std::string animation = std::string(clear_screen) + drawn_hide_cursor;
    static const std::string empty_listing = std::string(drawn_show_cursor) + "\n";
    return (size >= animation.size() && animation.compare(0, animation.size(), piece, animation.size()) == 0) ||
           empty_listing.compare(0, std::string::npos, piece, size) == 0 || is_guide_row(piece, size);
}
