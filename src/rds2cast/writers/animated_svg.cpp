#include "rds2cast/writers/animated_svg.h"

#include "rds2cast/writers/markup_text.h"

#include <algorithm>
#include <cstdio>

namespace rds2cast {

namespace {

// The classes of the versions that end at one time, by when they began. A
// class is its interval, so only versions that end together can share one.
struct EndingClasses {
    std::size_t count = 0;
    long long since[max_picture_lines];
    std::size_t number[max_picture_lines];
};

constexpr char hidden_at_start[] = "0%{visibility:hidden}";
constexpr char visible_from[] = "{visibility:visible}";
constexpr char hidden_from[] = "{visibility:hidden}";
// A percentage of the loop at its shortest, as append_percentage writes it.
constexpr std::size_t least_percentage_size = sizeof "0.000000%" - 1;

// step-end: each keyframe's value holds until the next one.
int format_rule_start(char (&rule)[160], std::size_t number, long long loop_end)
{
    return std::snprintf(rule, sizeof rule, ".f%zu{animation:k%zu %lldms step-end infinite}\n@keyframes k%zu{",
                         number, number, loop_end, number);
}

// The least a class's rule takes: its loop is longer than any of its times,
// and each percentage is at least its shortest.
std::size_t least_rule_size(std::size_t number, long long since, long long end)
{
    char rule[160];
    const int start = format_rule_start(rule, number, (since > end ? since : end) + 1);
    return static_cast<std::size_t>(start) + (since > 0 ? sizeof hidden_at_start - 1 : 0) + least_percentage_size +
           sizeof visible_from - 1 + (end >= 0 ? least_percentage_size + sizeof hidden_from - 1 : 0) + 2;
}

std::size_t class_of(SvgAnimation &svg, EndingClasses &ending, long long since, long long end)
{
    for (std::size_t i = 0; i < ending.count; ++i) {
        if (ending.since[i] == since)
            return ending.number[i];
    }
    const std::size_t number = svg.intervals.size();
    svg.intervals.emplace_back(since, end);
    svg.style_at_least += least_rule_size(number, since, end);
    ending.since[ending.count] = since;
    ending.number[ending.count] = number;
    ++ending.count;
    return number;
}

// A version of a line, shown from start to end in every loop; the loop's
// own end is not known yet, so the first and the last of a line's versions
// are told by their times.
void write_version(SvgAnimation &svg, EndingClasses &ending, int line, const SvgAnimation::ShownLine &shown,
                   long long end, bool last)
{
    char markup[96];
    std::snprintf(markup, sizeof markup, "<text y=\"%d\" textLength=\"%zu\"", line * svg_cell_height + 14,
                  shown.cells.size() * svg_cell_width);
    svg.body += markup;
    if (!(shown.since == 0 && last)) {
        const std::size_t number = class_of(svg, ending, shown.since, last ? -1 : end);
        // Hidden to a viewer without animations unless it is in the first frame.
        std::snprintf(markup, sizeof markup, " class=\"f%zu%s\"", number, shown.since > 0 ? " l" : "");
        svg.body += markup;
    }
    svg.body += '>';
    svg.line_text.clear();
    for (char32_t c : shown.cells)
        append_utf8(svg.line_text, c);
    append_markup_text(svg.body, svg.line_text, Markup::svg);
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

void append_text_style(std::string &out)
{
    char rule[160];
    std::snprintf(rule, sizeof rule,
                  "text{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
                  "font-size:%dpx;fill:%s;white-space:pre}\n.l{visibility:hidden}\n",
                  svg_font_size, svg_foreground);
    out += rule;
}

void append_class_rule(std::string &out, std::size_t number, const std::pair<long long, long long> &interval,
                       long long loop_end)
{
    const long long start = interval.first;
    const long long end = interval.second < 0 ? loop_end : interval.second;
    char rule[160];
    format_rule_start(rule, number, loop_end);
    out += rule;
    if (start > 0)
        out += hidden_at_start;
    append_percentage(out, start, loop_end);
    out += visible_from;
    if (end < loop_end) {
        append_percentage(out, end, loop_end);
        out += hidden_from;
    }
    out += "}\n";
}

// What comes before the style's rules, and after them.
void append_head(std::string &out, int width, int height, const std::string &title)
{
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "xml:space=\"preserve\">\n<title>",
                  width, height, width, height);
    out += head;
    append_markup_text(out, title, Markup::svg);
    out += "</title>\n<style>\n";
    append_text_style(out);
}

void append_background(std::string &out)
{
    char rect[96];
    out += "</style>\n";
    std::snprintf(rect, sizeof rect, "<rect width=\"100%%\" height=\"100%%\" fill=\"%s\"/>\n", svg_background);
    out += rect;
}

constexpr char svg_end[] = "</svg>\n";

}  // namespace

void show_frame(SvgAnimation &svg, Picture &picture, long long from)
{
    const PictureLines changed = take_changed_lines(picture);
    if (changed.none())
        return;
    EndingClasses ending;
    for (int line = 0; line < max_picture_lines; ++line) {
        if (!changed.test(static_cast<std::size_t>(line)))
            continue;
        SvgAnimation::ShownLine &shown = svg.lines[static_cast<std::size_t>(line)];
        const PictureLine now = picture_cells(picture, line);
        if (shown.cells.compare(0, shown.cells.size(), now.cells, now.size) == 0)
            continue;
        if (!shown.cells.empty())
            write_version(svg, ending, line, shown, from, false);
        shown.cells.assign(now.cells, now.size);
        shown.since = from;
    }
}

std::size_t svg_frame_size_at_least(const std::string &title)
{
    // The picture is at least a cell.
    std::string frame;
    append_head(frame, 1, 1, title);
    append_background(frame);
    return frame.size() + sizeof svg_end - 1;
}

std::size_t svg_size_at_least(const SvgAnimation &svg)
{
    return svg.body.size() + svg.style_at_least;
}

bool finish_svg(SvgAnimation &svg, const Picture &picture, long long loop_end, const std::string &title,
                std::size_t limit, std::string &out)
{
    EndingClasses ending;
    for (int line = 0; line < max_picture_lines; ++line) {
        SvgAnimation::ShownLine &shown = svg.lines[static_cast<std::size_t>(line)];
        if (!shown.cells.empty())
            write_version(svg, ending, line, shown, loop_end, true);
        shown = SvgAnimation::ShownLine();
    }
    if (svg_size_at_least(svg) + svg_frame_size_at_least(title) > limit)
        return false;
    // The head and the style go after the versions, looked at as they grow,
    // then before them, in the same memory.
    std::string &file = svg.body;
    const std::size_t versions = file.size();
    append_head(file, picture_width(picture) * svg_cell_width, picture_height(picture) * svg_cell_height, title);
    for (std::size_t k = 0; k < svg.intervals.size(); ++k) {
        append_class_rule(file, k, svg.intervals[k], loop_end);
        if (file.size() > limit)
            return false;
    }
    append_background(file);
    std::rotate(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(versions), file.end());
    file += svg_end;
    if (file.size() > limit)
        return false;
    out.swap(file);
    return true;
}

AnimatedSvgWriter::AnimatedSvgWriter(const std::string &name, std::size_t limit)
    : title(name), bound(limit), frame_at_least(svg_frame_size_at_least(name))
{
    svg.body.reserve(limit + step_room);
}

void AnimatedSvgWriter::take_sent(const char *, std::size_t)
{
    // What is sent is all on the picture, which the frames show.
}

void AnimatedSvgWriter::take_frame(Picture &picture, long long from, long long duration)
{
    if (duration > 0)
        show_frame(svg, picture, from);
}

std::size_t AnimatedSvgWriter::size_at_least() const
{
    return svg_size_at_least(svg) + frame_at_least;
}

Failure AnimatedSvgWriter::finish(Picture &picture, long long from, long long duration, std::string &out)
{
    show_frame(svg, picture, from);
    if (size_at_least() <= bound && finish_svg(svg, picture, from + duration, title, bound, out))
        return {};
    return failure_of(Failed::output_too_large);
}

}  // namespace rds2cast
