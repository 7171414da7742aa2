#include "kiromap/command_line.h"

#include "stereogram/cell_rule.h"
#include "stereogram/limits.h"

#include <cstring>

namespace kiromap {

namespace {

// A number of one to three digits within [low, high], or -1.
int number_in(const char *text, int low, int high)
{
    std::size_t n = std::strlen(text);
    if (n == 0 || n > 3)
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value >= low && value <= high ? value : -1;
}

// "MIN-MAX", two digits, the first the smaller.
bool parse_depth(const char *text, DepthRange &range)
{
    if (std::strlen(text) != 3 || text[1] != '-' || text[0] < '0' || text[0] > '9' || text[2] < '0' || text[2] > '9' ||
        text[0] >= text[2])
        return false;
    range.farthest = text[0] - '0';
    range.nearest = text[2] - '0';
    return true;
}

// Digits, at most `most` of them, as a number; -1 for none or more.
long long digits_of(const char *&p, int most)
{
    long long value = 0;
    int n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++n > most)
            return -1;
        value = value * 10 + (*p - '0');
    }
    return n == 0 ? -1 : value;
}

// A time in microseconds: seconds ("12", "7.25") or minutes and seconds
// ("1:30", "01:30.5"), at most a day; -1 when it is none.
long long time_of(const char *text)
{
    const char *p = text;
    long long seconds = digits_of(p, 5);
    if (seconds < 0)
        return -1;
    if (*p == ':') {
        ++p;
        const char *second_digits = p;
        const long long s = digits_of(p, 2);
        if (s < 0 || s >= 60 || p - second_digits != 2)
            return -1;
        seconds = seconds * 60 + s;
    }
    long long fraction = 0;
    if (*p == '.') {
        ++p;
        long long scale = 100000;
        const char *fraction_digits = p;
        for (; *p >= '0' && *p <= '9' && scale > 0; ++p, scale /= 10)
            fraction += (*p - '0') * scale;
        if (p == fraction_digits)
            return -1;
    }
    if (*p != '\0' || seconds > 24LL * 3600)
        return -1;
    return seconds * 1000000 + fraction;
}

enum class Option { none, help, version, invert, absolute, art, reveal, depth, levels, width, rows, largest, ink, margin, pace, start, duration, verbose, output, kind };

struct OptionName {
    const char *name;
    Option option;
    bool takes_value;
};

const OptionName option_names[] = {
    {"--help", Option::help, false},   {"--version", Option::version, false}, {"--invert", Option::invert, false},
    {"--art", Option::art, false},
    {"--reveal", Option::reveal, false}, {"--depth", Option::depth, true},  {"--levels", Option::levels, true},
    {"--width", Option::width, true},  {"--rows", Option::rows, true},     {"--ink", Option::ink, true},
    {"--absolute", Option::absolute, false}, {"--largest", Option::largest, false},
    {"--margin", Option::margin, true},
    {"--as", Option::kind, true},
    {"--fps", Option::pace, true},     {"--start", Option::start, true},  {"--duration", Option::duration, true},
    {"--verbose", Option::verbose, false},
    {"-o", Option::output, true},      {"--output", Option::output, true},
};

// Whether the value fits the option, stored in the options if it does.
bool take_value(Option option, const char *value, MapOptions &o)
{
    switch (option) {
    case Option::depth:
        return parse_depth(value, o.range);
    case Option::levels:
        return (o.range.levels = number_in(value, least_levels, depth_levels)) > 0;
    case Option::width:
        return (o.size.width = number_in(value, 1, max_row_digits)) > 0;
    case Option::rows:
        return (o.size.rows = number_in(value, 1, max_image_rows)) > 0;
    case Option::ink:
        return (o.ink = number_in(value, 0, depth_levels - 1)) >= 0;
    case Option::margin:
        return (o.margin = number_in(value, 0, max_row_digits / 2)) >= 0;
    case Option::pace:
        return (o.cut.pace = number_in(value, 1, largest_video_pace)) > 0;
    case Option::start:
        return (o.cut.start = time_of(value)) >= 0;
    case Option::duration:
        return (o.cut.duration = time_of(value)) > 0;
    case Option::output:
        o.output = value;
        return value[0] != '\0';
    case Option::kind: {
        static const struct {
            const char *name;
            PictureKind kind;
        } kinds[] = {{"auto", PictureKind::automatic}, {"photo", PictureKind::photo}, {"depth", PictureKind::depth}};
        for (const auto &k : kinds)
            if (std::strcmp(value, k.name) == 0) {
                o.kind = k.kind;
                return true;
            }
        return false;
    }
    default:
        return false;
    }
}

// The options that only one kind of input takes.
struct Seen {
    bool art = false;
    bool reveal = false;
    bool picture_only = false;  // --invert, --levels, --absolute, --as, and the clips' cut
    bool art_only = false;      // --ink, --margin
    bool shaping = false;       // --depth, --width, --rows, --largest
};

}  // namespace

CommandLine parse_command_line(int count, char **args)
{
    CommandLine line;
    MapOptions &o = line.options;
    Seen seen;
    bool options_ended = false;
    for (int i = 0; i < count; ++i) {
        const char *arg = args[i];
        if (options_ended || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            o.names.push_back(arg);
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            options_ended = true;
            continue;
        }
        const char *equals = std::strchr(arg, '=');
        std::size_t name_length = equals ? static_cast<std::size_t>(equals - arg) : std::strlen(arg);
        const OptionName *found = nullptr;
        for (const OptionName &n : option_names) {
            if (std::strlen(n.name) == name_length && std::strncmp(arg, n.name, name_length) == 0)
                found = &n;
        }
        // A short option takes its value as the next argument only.
        if (!found || (equals && (!found->takes_value || arg[1] != '-'))) {
            if (line.fault == CommandLineFault::none) {
                line.fault = CommandLineFault::bad_option;
                line.option = arg;
            }
            continue;
        }
        const char *value = nullptr;
        if (found->takes_value) {
            if (equals) {
                value = equals + 1;
            } else if (i + 1 < count) {
                value = args[++i];
            } else {
                if (line.fault == CommandLineFault::none) {
                    line.fault = CommandLineFault::missing_value;
                    line.option = found->name;
                }
                continue;
            }
            if (!take_value(found->option, value, o) && line.fault == CommandLineFault::none) {
                line.fault = CommandLineFault::bad_value;
                line.option = found->name;
                line.value = value;
            }
        }
        switch (found->option) {
        case Option::help:
            // Asked for, the usage is all there is to do.
            line.fault = CommandLineFault::help;
            return line;
        case Option::version:
            line.fault = CommandLineFault::version;
            return line;
        case Option::invert:
            o.inverted = true;
            seen.picture_only = true;
            break;
        case Option::art:
            seen.art = true;
            break;
        case Option::reveal:
            seen.reveal = true;
            break;
        case Option::absolute:
            o.absolute = true;
            seen.picture_only = true;
            break;
        case Option::levels:
        case Option::kind:
        case Option::pace:
        case Option::start:
        case Option::duration:
            seen.picture_only = true;
            break;
        case Option::largest:
            o.largest = true;
            seen.shaping = true;
            break;
        case Option::ink:
        case Option::margin:
            seen.art_only = true;
            break;
        case Option::verbose:
            o.verbose = true;
            break;
        case Option::output:
            break;
        default:
            seen.shaping = true;
            break;
        }
    }
    if (line.fault != CommandLineFault::none)
        return line;
    o.source = seen.reveal ? MapSource::listing : seen.art ? MapSource::art : MapSource::pictures;
    const bool combined = (seen.art && seen.reveal) || (seen.reveal && (seen.picture_only || seen.art_only || seen.shaping)) ||
                          (seen.art && seen.picture_only) || (!seen.art && seen.art_only) ||
                          (o.range.levels > o.range.nearest - o.range.farthest + 1);
    if (combined)
        line.fault = CommandLineFault::bad_combination;
    else if (o.source == MapSource::pictures && o.names.empty())
        line.fault = CommandLineFault::no_picture_name;
    return line;
}

}  // namespace kiromap
