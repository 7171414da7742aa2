// What can stop a run of kiromap short of a map. Each reader answers with
// one, and the run reports it once, at its end (kiromap/report.h): nothing of
// the map is written then.
#pragma once

#include <cstddef>
#include <string>

namespace kiromap {

enum class Fault {
    none,
    input_missing,
    input_unreadable,
    input_too_large,
    picture_empty,
    picture_unknown,
    format_not_read,  // the format's name in the failure's format
    decoder_missing,  // libavcodec has no decoder of it; the format's name in the failure's format
    picture_corrupt,
    picture_too_large,  // width and height in the failure's numbers
    animation_too_large,  // width and height in the failure's numbers
    picture_needs_memory,  // past the bounds' decoder_bytes
    jpeg_too_many_scans,
    jpeg_precision_unread,  // 12 or 16 bits a sample
    tiff_kind_unread,       // samples the RGBA reading does not take
    art_too_large,      // width and height in the failure's numbers
    art_not_text,
    not_a_listing,      // the line in the failure's first number
    nothing_to_map,
    too_many_blocks,
    frames_too_large,
    video_not_read,       // a clip, and this build reads none
    video_no_stream,
    video_codec_unknown,
    video_corrupt,
    video_needs_file,     // its pictures lie before its index, past on a pipe
    video_too_large,      // width and height in the failure's numbers
    video_too_long,       // the frames the cut would give in the first number (0: more than the bound)
    video_cut_past_end,
    video_empty,
    video_decodes_too_much,  // the same pictures decoded over and over, the time not moving on
};

struct Failure {
    Fault fault = Fault::none;
    const char *name = "";  // the input as named on the command line
    const char *format = "";  // a picture's format, by its name
    int numbers[2] = {0, 0};
    std::string reason;  // the library's own words for it, where it gave some
};

// The most of a library's own words that are shown.
constexpr std::size_t longest_library_reason = 200;

// A library's words kept as it gives them, where nothing may be allocated
// (in an error handler, or before a jump out of the library).
struct LibraryWords {
    char text[longest_library_reason] = "";
};

// A library's own words as they may be shown: printable ASCII on one line,
// of a bounded length (a library may quote what the input holds).
inline std::string library_reason(const char *text)
{
    std::string reason;
    for (const char *p = text; p && *p && reason.size() < longest_library_reason; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r')
            break;
        reason += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    while (!reason.empty() && reason.back() == ' ')
        reason.pop_back();
    return reason;
}

}  // namespace kiromap
