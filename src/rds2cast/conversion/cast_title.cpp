/*
 * Makes a title from the part of a name behind its last "/" or "\", so a/b\c gives c and a name
 * ending in either gives an empty title.
 */
#include "rds2cast/conversion/cast_title.h"

#include "terminal/terminal_filter.h"
#include "rds2cast/picture/utf8_mending.h"

namespace rds2cast {

std::string cast_title(const char *name)
{
    const char *base = name;
    for (const char *p = name; *p; ++p) {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    std::string raw;
    for (const char *p = base; *p;) {
        char shown[2];
        std::size_t shown_size = 0;
        p += name_character_as_shown(p, TerminalEncoding::utf8, shown, shown_size);
        raw.append(shown, shown_size);
    }
    Utf8Mending mending;
    std::string title;
    mend_utf8(mending, raw.data(), raw.size(), title);
    // Settles a character the name breaks off in, which mend_utf8 may still hold.
    finish_utf8(mending, title);
    return title;
}

}  // namespace rds2cast
