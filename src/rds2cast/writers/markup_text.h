// Text put between the tags of a page, SVG or HTML: &, < and > written as
// references, so that no character of the text reads as markup.
#pragma once

#include <string>

namespace rds2cast {

enum class Markup : unsigned char {
    // U+FFFE and U+FFFF become U+FFFD: they are no characters XML may hold.
    svg,
    // " written as a reference too, as the page has always had it.
    html,
};

void append_markup_text(std::string &out, const std::string &text, Markup markup);

}  // namespace rds2cast
