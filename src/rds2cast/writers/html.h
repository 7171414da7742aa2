// A page of HTML that plays a cast with the web player, all in one file:
// the player's script and style inlined, the cast embedded, nothing fetched,
// so that it opens from a file with no network. The player loops, shows its
// controls and the first frame before it plays; the cast's markers stand on
// its frames, so that its "[" and "]" keys step one frame back and on, which
// a line under the player says.
#pragma once

#include "rds2cast/writers/asciicast.h"
#include "rds2cast/writers/writer.h"

#include <cstddef>
#include <string>

namespace rds2cast {

// Whether this rds2cast holds the player (its build found it fetched).
bool html_page_possible();
// The least the page takes besides the cast.
std::size_t html_page_size_at_least(const std::string &title);
// The page that plays the cast, in place of it, unless it would be larger
// than the limit, which is found as it grows: then false, and the cast is
// left as it was.
bool make_html_page(std::string &cast, const std::string &title, std::size_t limit);

// The cast, made as it is for an asciicast, becomes the page at the end.
class HtmlWriter final : public Writer {
public:
    HtmlWriter(const std::string &title, std::size_t bound);
    void take_sent(const char *bytes, std::size_t size) override;
    void take_frame(Picture &picture, long long from, long long duration) override;
    std::size_t size_at_least() const override;
    Failure finish(Picture &picture, long long from, long long duration, std::string &out) override;

private:
    AsciicastWriter cast;
    const std::string &title;
    std::size_t bound;
    std::size_t page_at_least;
};

}  // namespace rds2cast
