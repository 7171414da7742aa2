#include "kiromap/report.h"

#include "console/screen.h"
#include "kiromap/clips/video_reader.h"
#include "kiromap/messages.h"
#include "kiromap/pictures/picture_format.h"
#include "kiromap/usage.h"

namespace kiromap {

void show_command_line_fault(const CommandLine &line)
{
    switch (line.fault) {
    case CommandLineFault::none:
    case CommandLineFault::help:
    case CommandLineFault::version:
        break;
    case CommandLineFault::bad_option:
        show_message(msg_map_bad_option, line.option);
        break;
    case CommandLineFault::bad_value:
        show_message(msg_map_bad_value, line.option, line.value);
        break;
    case CommandLineFault::missing_value:
        show_message(msg_map_missing_value, line.option);
        break;
    case CommandLineFault::bad_combination:
        show_message(msg_map_bad_combination);
        break;
    case CommandLineFault::no_picture_name:
        show_message(msg_map_no_picture_name);
        break;
    }
    show_map_usage();
}

void show_failure(const Failure &failure, const Bounds &bounds, bool verbose)
{
    const char *name = failure.name;
    const int *n = failure.numbers;
    switch (failure.fault) {
    case Fault::none:
        break;
    case Fault::input_missing:
        show_message(msg_map_input_not_found, name);
        break;
    case Fault::input_unreadable:
        show_message(msg_map_input_unreadable, name);
        break;
    case Fault::input_too_large:
        show_message(msg_map_input_too_large, name, static_cast<int>(bounds.input_bytes >> 20));
        break;
    case Fault::picture_empty:
        show_message(msg_map_picture_empty, name, formats_read_here());
        break;
    case Fault::picture_unknown:
        show_message(msg_map_picture_unknown, name, formats_read_here());
        break;
    case Fault::format_not_read:
        show_message(msg_map_format_not_read, name, failure.format, formats_read_here());
        break;
    case Fault::decoder_missing:
        show_message(msg_map_decoder_missing, name, failure.format);
        break;
    case Fault::picture_corrupt:
        show_message(msg_map_picture_corrupt, name);
        break;
    case Fault::picture_too_large:
        show_message(msg_map_picture_too_large, name, n[0], n[1], static_cast<int>(bounds.picture_pixels));
        break;
    case Fault::animation_too_large:
        show_message(msg_map_animation_too_large, name, n[0], n[1], static_cast<int>(bounds.frame_pixels));
        break;
    case Fault::picture_needs_memory:
        show_message(msg_map_picture_needs_memory, name, static_cast<int>(bounds.decoder_bytes >> 20));
        break;
    case Fault::jpeg_too_many_scans:
        show_message(msg_map_jpeg_too_many_scans, name, bounds.jpeg_scans);
        break;
    case Fault::jpeg_precision_unread:
        show_message(msg_map_jpeg_precision_unread, name);
        break;
    case Fault::tiff_kind_unread:
        show_message(msg_map_tiff_kind_unread, name);
        break;
    case Fault::art_too_large:
        show_message(msg_map_art_too_large, name, n[0], n[1], bounds.art_side, bounds.art_side);
        break;
    case Fault::art_not_text:
        show_message(msg_map_art_not_text, name);
        break;
    case Fault::not_a_listing:
        show_message(msg_map_not_a_listing, name, n[0]);
        break;
    case Fault::nothing_to_map:
        show_message(msg_map_nothing_to_map, name);
        break;
    case Fault::too_many_blocks:
        show_message(msg_map_too_many_blocks, bounds.blocks);
        break;
    case Fault::frames_too_large:
        show_message(msg_map_frames_too_large, static_cast<int>(bounds.total_pixels));
        break;
    case Fault::video_not_read:
        show_message(msg_map_video_not_read, name);
        break;
    case Fault::video_no_stream:
        show_message(msg_map_video_no_stream, name);
        break;
    case Fault::video_codec_unknown:
        show_message(msg_map_video_codec_unknown, name);
        break;
    case Fault::video_corrupt:
        show_message(msg_map_video_corrupt, name);
        break;
    case Fault::video_needs_file:
        show_message(msg_map_video_needs_file, name);
        break;
    case Fault::video_too_large:
        show_message(msg_map_video_too_large, name, n[0], n[1], largest_video_side);
        break;
    case Fault::video_too_long:
        if (n[0] > 0)
            show_message(msg_map_video_too_long, name, n[0], n[1]);
        else
            show_message(msg_map_video_too_long_open, name, n[1]);
        break;
    case Fault::video_cut_past_end:
        show_message(msg_map_video_cut_past_end, name);
        break;
    case Fault::video_empty:
        show_message(msg_map_video_empty, name);
        break;
    case Fault::video_decodes_too_much:
        show_message(msg_map_video_decodes_too_much, name);
        break;
    }
    if (verbose && !failure.reason.empty())
        show_message(msg_map_library_reason, failure.reason.c_str());
}

void show_notes(const MapNotes &notes, const MapOptions &options)
{
    for (const FlatPicture &flat : notes.flat)
        show_message(options.absolute ? msg_map_flat_absolute : msg_map_flat, flat.name, flat.digit);
    for (const SkippedFrames &skipped : notes.skipped)
        show_message(msg_map_video_frames_skipped, skipped.name, skipped.count);
}

}  // namespace kiromap
