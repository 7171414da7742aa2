#include "rds2cast/writers/html.h"

#include "rds2cast/writers/markup_text.h"
#include "rds2cast/writers/player_assets.h"

namespace rds2cast {

namespace {

void append(std::string &out, const EmbeddedText &text)
{
    out.append(text.text, text.size);
}

// The page up to the cast, and after it.
void append_page_start(std::string &out, const std::string &title)
{
    const PlayerAssets &player = player_assets;
    out += "<!DOCTYPE html>\n<!--\nThe player is asciinema-player ";
    append(out, player.version);
    out += ", under these licences:\n\n";
    append(out, player.licence);
    out += "-->\n<html><head><meta charset=\"utf-8\">\n<title>";
    append_markup_text(out, title, Markup::html);
    out += "</title>\n<style>\n";
    append(out, player.style);
    // Light grey on black, as the terminal the recording was drawn on.
    out += "</style>\n<style>body{margin:0;padding:1em;background:#000;color:#e0e0e0;font-family:sans-serif}"
           "#player{display:inline-block}#player.stepped .ap-overlay-start{display:none}</style>\n</head><body>\n<div id=\"player\"></div>\n"
           "<p id=\"keys\">[ and ] step one frame back and on; space plays and pauses; f shows it full screen.</p>\n"
           // Not run: the player reads it as text.
           "<script type=\"text/plain\" id=\"cast\">";
}

// Before the player starts it shows the first frame: the text of the cast's
// first event. A poster taken at a time of the cast instead would be
// wiped, and not drawn again, by a step to the next frame.
constexpr char page_end_start[] = "</script>\n<script>\n";
constexpr char page_end[] =
    "</script>\n<script>\n"
    "(function () {\n"
    "  var cast = document.getElementById('cast').textContent;\n"
    "  var first = JSON.parse(cast.split('\\n')[1])[2];\n"
    "  var box = document.getElementById('player');\n"
    "  var player = AsciinemaPlayer.create({data: cast}, box,"
    " {loop: true, controls: true, poster: 'data:text/plain,' + first, preload: true, fit: false,"
    " theme: 'asciinema', terminalFontFamily: 'DejaVu Sans Mono, monospace'});\n"
    // The player hears its keys only where it has the focus: it has it
    // from the start, and [ and ] reach it from anywhere on the page. A
    // step puts the play overlay away, which would hide the frame.
    "  player.el.focus({preventScroll: true});\n"
    "  document.addEventListener('keydown', function (e) {\n"
    "    var frames = e.key === '[' || e.key === ']';\n"
    "    if (e.altKey || e.ctrlKey || e.metaKey || !(frames || e.key === ',' || e.key === '.'))\n"
    "      return;\n"
    "    box.classList.add('stepped');\n"
    "    if (frames && !box.contains(e.target) && !e.defaultPrevented) {\n"
    "      e.preventDefault();\n"
    "      player.seek({marker: e.key === '[' ? 'prev' : 'next'});\n"
    "    }\n"
    "  });\n"
    "})();\n"
    "</script>\n</body></html>\n";

}  // namespace

bool html_page_possible()
{
    return player_assets.embedded;
}

std::size_t html_page_size_at_least(const std::string &title)
{
    std::string start;
    append_page_start(start, title);
    return start.size() + sizeof page_end_start - 1 + player_assets.script.size + sizeof page_end - 1;
}

bool make_html_page(std::string &cast, const std::string &title, std::size_t limit)
{
    // The cast is JSON, whose every '<' is in a string: as \u003c the
    // element holds none, so nothing in it can end it.
    constexpr char escaped_less[] = "\\u003c";
    constexpr std::size_t growth = sizeof escaped_less - 2;
    std::size_t less_count = 0;
    for (char c : cast)
        less_count += c == '<';
    std::string start;
    append_page_start(start, title);
    const std::size_t cast_size = cast.size() + less_count * growth;
    if (cast_size + html_page_size_at_least(title) > limit)
        return false;
    // In place, from the end, in the room the cast was given: the page is
    // held once.
    std::size_t from = cast.size();
    cast.resize(cast_size);
    for (std::size_t to = cast_size; from > 0;) {
        const char c = cast[--from];
        if (c == '<') {
            to -= growth + 1;
            cast.replace(to, growth + 1, escaped_less);
        } else {
            cast[--to] = c;
        }
    }
    cast.insert(0, start);
    cast += page_end_start;
    append(cast, player_assets.script);
    cast += page_end;
    return true;
}

HtmlWriter::HtmlWriter(const std::string &name, std::size_t limit)
    : cast(name, limit), title(name), bound(limit), page_at_least(html_page_size_at_least(name))
{
}

void HtmlWriter::take_sent(const char *bytes, std::size_t size)
{
    cast.take_sent(bytes, size);
}

void HtmlWriter::take_frame(Picture &picture, long long from, long long duration)
{
    cast.take_frame(picture, from, duration);
}

std::size_t HtmlWriter::size_at_least() const
{
    return cast.size_at_least() + page_at_least;
}

Failure HtmlWriter::finish(Picture &picture, long long from, long long duration, std::string &out)
{
    Failure failure = cast.finish(picture, from, duration, out);
    if (!failure && !make_html_page(out, title, bound))
        failure = failure_of(Failed::output_too_large);
    return failure;
}

}  // namespace rds2cast
