// What a piece of work ends with, in all three commands and in the library
// they are clients of: nothing failed, or one failure kept with its cause:
// what failed, on which input, and the library's own words for it. Each
// command maps a failure to its own messages; the work itself says nothing.
#pragma once

#include <cstddef>

enum class Failed {
    nothing,

    // Any piece of work.
    out_of_memory,
    input_missing,
    input_unreadable,
    input_too_large,
    output_unwritable,  // what was made could not be written whole

    // A run of kiroman, one for each of its ends that fails.
    depth_data_bad,      // frame, row and column (from 1) in the numbers
    command_line_refused,
    name_refused,
    overwrite_declined,
    screen_unwritable,

    // Depth maps: pictures, clips, text art and listings.
    picture_empty,
    picture_unknown,
    format_not_read,  // the format's name in format
    decoder_missing,  // the library has no decoder of it; the format's name in format
    picture_corrupt,
    picture_too_large,    // width and height in the numbers
    animation_too_large,  // width and height in the numbers
    picture_needs_memory,
    jpeg_too_many_scans,
    jpeg_precision_unread,  // the bits a sample in the first number
    tiff_kind_unread,
    art_too_large,  // width and height in the numbers
    art_not_text,
    not_a_listing,  // the line in the first number
    nothing_to_map,
    too_many_blocks,
    frames_too_large,
    video_not_read,
    video_no_stream,
    video_codec_unknown,
    video_corrupt,
    video_needs_file,
    video_too_large,  // width and height in the numbers
    video_too_long,   // the frames the cut would give in the first number (0: more than the bound)
    video_cut_past_end,
    video_empty,
    video_decodes_too_much,

    // Casts, SVGs, GIFs and pages from a recording.
    not_a_recording,
    recording_cut_short,
    output_too_large,
    font_missing,
    picture_too_many_pixels,
    no_frame,
    writer_missing,  // this build cannot make the format; its name in format
    library_missing,  // a library loaded when it is needed could not be: its name in format
};

// The most of a library's own words that are kept.
constexpr std::size_t longest_library_reason = 200;

// Kept in fixed room, so that a failure is had without allocating (out of
// memory, in a library's error handler, in kiroman, which allocates nothing).
struct Failure {
    Failed what = Failed::nothing;
    const char *input = "";   // the input it met, as it was named (it outlives the failure)
    const char *format = "";  // a picture's format, by its name
    long numbers[3] = {0, 0, 0};
    char reason[longest_library_reason] = "";  // the library's own words for it, where it gave some

    explicit operator bool() const { return what != Failed::nothing; }
};

// What a call of the library ends with.
struct Outcome {
    int status = 0;        // the status the command ends with for the same work
    int break_signal = 0;  // a break ended it: the command ends by that signal
    Failure failure;
};

// Keeps a library's own words as they may be shown: printable ASCII on one
// line, of a bounded length (a library may quote what the input holds),
// others as "?".
inline void keep_reason(Failure &failure, const char *text)
{
    std::size_t n = 0;
    for (const char *p = text; p && *p && n + 1 < longest_library_reason; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r')
            break;
        failure.reason[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    while (n > 0 && failure.reason[n - 1] == ' ')
        --n;
    failure.reason[n] = '\0';
}
