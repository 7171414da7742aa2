#include "rds2cast/animated_svg.h"

#include <cstdio>

namespace {

void append_xml_text(std::string &out, const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (text.compare(i, 2, "\xef\xbf") == 0 && i + 2 < text.size() &&
                   (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
            out += "\xef\xbf\xbd";  // U+FFFE and U+FFFF are no characters XML may hold
            i += 2;
        } else {
            out.push_back(c);
        }
    }
}

std::size_t characters_in(const std::string &utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A version of a line, shown from start to end in every loop; the loop's
// own end is not known yet, so the first and the last of a line's versions
// are told by their times.
void write_version(SvgAnimation &svg, int line, const SvgAnimation::ShownLine &shown, long long end, bool last)
{
    char markup[96];
    std::snprintf(markup, sizeof markup, "<text y=\"%d\" textLength=\"%zu\"", line * svg_cell_height + 14,
                  characters_in(shown.text) * svg_cell_width);
    svg.body += markup;
    if (!(shown.since == 0 && last)) {
        const std::pair<long long, long long> interval(shown.since, last ? -1 : end);
        auto found = svg.class_of.find(interval);
        std::size_t number = svg.intervals.size();
        if (found == svg.class_of.end()) {
            svg.class_of.emplace(interval, number);
            svg.intervals.push_back(interval);
        } else {
            number = found->second;
        }
        // Hidden to a viewer without animations unless it is in the first frame.
        std::snprintf(markup, sizeof markup, " class=\"f%zu%s\"", number, shown.since > 0 ? " l" : "");
        svg.body += markup;
    }
    svg.body += '>';
    append_xml_text(svg.body, shown.text);
    svg.body += "</text>\n";
}

// A time as a percentage of the loop: the same time gives the same text, so
// that one version ends exactly where the next begins.
void append_percentage(std::string &out, long long time, long long loop_end)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6f%%", 100.0 * static_cast<double>(time) / static_cast<double>(loop_end));
    out += text;
}

void append_style(std::string &out, const SvgAnimation &svg, long long loop_end)
{
    char rule[160];
    std::snprintf(rule, sizeof rule,
                  "text{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
                  "font-size:%dpx;fill:%s;white-space:pre}\n.l{visibility:hidden}\n",
                  svg_font_size, svg_foreground);
    out += rule;
    for (std::size_t k = 0; k < svg.intervals.size(); ++k) {
        const long long start = svg.intervals[k].first;
        const long long end = svg.intervals[k].second < 0 ? loop_end : svg.intervals[k].second;
        // step-end: each keyframe's value holds until the next one.
        std::snprintf(rule, sizeof rule, ".f%zu{animation:k%zu %lldms step-end infinite}\n@keyframes k%zu{", k, k,
                      loop_end, k);
        out += rule;
        if (start > 0)
            out += "0%{visibility:hidden}";
        append_percentage(out, start, loop_end);
        out += "{visibility:visible}";
        if (end < loop_end) {
            append_percentage(out, end, loop_end);
            out += "{visibility:hidden}";
        }
        out += "}\n";
    }
}

}  // namespace

void show_frame(SvgAnimation &svg, const Picture &picture, long long from)
{
    for (int line = 0; line < max_picture_lines; ++line) {
        SvgAnimation::ShownLine &shown = svg.lines[static_cast<std::size_t>(line)];
        std::string now = line < picture.lines_needed ? picture_line(picture, line) : std::string();
        if (now == shown.text)
            continue;
        if (!shown.text.empty())
            write_version(svg, line, shown, from, false);
        shown.text = std::move(now);
        shown.since = from;
    }
}

void finish_svg(SvgAnimation &svg, const Picture &picture, long long loop_end, const std::string &title, std::string &out)
{
    for (int line = 0; line < max_picture_lines; ++line) {
        SvgAnimation::ShownLine &shown = svg.lines[static_cast<std::size_t>(line)];
        if (!shown.text.empty())
            write_version(svg, line, shown, loop_end, true);
        shown = SvgAnimation::ShownLine();
    }
    const int width = picture_width(picture) * svg_cell_width;
    const int height = picture_height(picture) * svg_cell_height;
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "xml:space=\"preserve\">\n<title>",
                  width, height, width, height);
    out += head;
    append_xml_text(out, title);
    out += "</title>\n<style>\n";
    append_style(out, svg, loop_end);
    out += "</style>\n";
    std::snprintf(head, sizeof head, "<rect width=\"100%%\" height=\"100%%\" fill=\"%s\"/>\n", svg_background);
    out += head;
    out += svg.body;
    out += "</svg>\n";
}
