/*
 * Escapes text byte by byte onto the end of out, leaving what is there.
 */
#include "rds2cast/writers/markup_text.h"

namespace rds2cast {

void append_markup_text(std::string &out, const std::string &text, Markup markup)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"' && markup == Markup::html) {
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8; a sequence cut short by the
            // text's end is copied as it is.
            out += "&quot;";
        } else if (markup == Markup::svg && text.compare(i, 2, "\xef\xbf") == 0 && i + 2 < text.size() &&
                   (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
            out += "\xef\xbf\xbd";
            i += 2;
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace rds2cast
