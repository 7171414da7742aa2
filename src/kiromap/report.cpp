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
    const char *name = failure.input;
    // The numbers are sizes and counts within the bounds, which are ints.
    const int n[2] = {static_cast<int>(failure.numbers[0]), static_cast<int>(failure.numbers[1])};
    switch (failure.what) {
    case Failed::nothing:
    // The other commands' ends: making a map meets none of them (a map not
    // written is told by main, which writes it).
    case Failed::output_unwritable:
    case Failed::depth_data_bad:
    case Failed::command_line_refused:
    case Failed::name_refused:
    case Failed::overwrite_declined:
    case Failed::screen_unwritable:
    case Failed::not_a_recording:
    case Failed::recording_cut_short:
    case Failed::output_too_large:
    case Failed::font_missing:
    case Failed::picture_too_many_pixels:
    case Failed::no_frame:
    case Failed::writer_missing:
        break;
    case Failed::library_missing:
        show_message(msg_map_library_missing, name, failure.format);
        break;
    case Failed::out_of_memory:
        show_message(msg_map_out_of_memory);
        break;
    case Failed::input_missing:
        show_message(msg_map_input_not_found, name);
        break;
    case Failed::input_unreadable:
        show_message(msg_map_input_unreadable, name);
        break;
    case Failed::input_too_large:
        show_message(msg_map_input_too_large, name, static_cast<int>(bounds.input_bytes >> 20));
        break;
    case Failed::picture_empty:
        show_message(msg_map_picture_empty, name, formats_read_here());
        break;
    case Failed::picture_unknown:
        show_message(msg_map_picture_unknown, name, formats_read_here());
        break;
    case Failed::format_not_read:
        show_message(msg_map_format_not_read, name, failure.format, formats_read_here());
        break;
    case Failed::decoder_missing:
        show_message(msg_map_decoder_missing, name, failure.format);
        break;
    case Failed::picture_corrupt:
        show_message(msg_map_picture_corrupt, name);
        break;
    case Failed::picture_too_large:
        show_message(msg_map_picture_too_large, name, n[0], n[1], static_cast<int>(bounds.picture_pixels));
        break;
    case Failed::animation_too_large:
        show_message(msg_map_animation_too_large, name, n[0], n[1], static_cast<int>(bounds.frame_pixels));
        break;
    case Failed::picture_needs_memory:
        show_message(msg_map_picture_needs_memory, name, static_cast<int>(bounds.decoder_bytes >> 20));
        break;
    case Failed::jpeg_too_many_scans:
        show_message(msg_map_jpeg_too_many_scans, name, bounds.jpeg_scans);
        break;
    case Failed::jpeg_precision_unread:
        show_message(msg_map_jpeg_precision_unread, name);
        break;
    case Failed::tiff_kind_unread:
        show_message(msg_map_tiff_kind_unread, name);
        break;
    case Failed::art_too_large:
        show_message(msg_map_art_too_large, name, n[0], n[1], bounds.art_side, bounds.art_side);
        break;
    case Failed::art_not_text:
        show_message(msg_map_art_not_text, name);
        break;
    case Failed::not_a_listing:
        show_message(msg_map_not_a_listing, name, n[0]);
        break;
    case Failed::nothing_to_map:
        show_message(msg_map_nothing_to_map, name);
        break;
    case Failed::too_many_blocks:
        show_message(msg_map_too_many_blocks, bounds.blocks);
        break;
    case Failed::frames_too_large:
        show_message(msg_map_frames_too_large, static_cast<int>(bounds.total_pixels));
        break;
    case Failed::video_not_read:
        show_message(msg_map_video_not_read, name);
        break;
    case Failed::video_no_stream:
        show_message(msg_map_video_no_stream, name);
        break;
    case Failed::video_codec_unknown:
        show_message(msg_map_video_codec_unknown, name);
        break;
    case Failed::video_corrupt:
        show_message(msg_map_video_corrupt, name);
        break;
    case Failed::video_needs_file:
        show_message(msg_map_video_needs_file, name);
        break;
    case Failed::video_too_large:
        show_message(msg_map_video_too_large, name, n[0], n[1], largest_video_side);
        break;
    case Failed::video_too_long:
        if (n[0] > 0)
            show_message(msg_map_video_too_long, name, n[0], n[1]);
        else
            show_message(msg_map_video_too_long_open, name, n[1]);
        break;
    case Failed::video_cut_past_end:
        show_message(msg_map_video_cut_past_end, name);
        break;
    case Failed::video_empty:
        show_message(msg_map_video_empty, name);
        break;
    case Failed::video_decodes_too_much:
        show_message(msg_map_video_decodes_too_much, name);
        break;
    }
    if (verbose && failure.reason[0] != '\0')
        show_message(msg_map_library_reason, failure.reason);
}

void show_notes(const MapNotes &notes, const MapOptions &options)
{
    for (const FlatPicture &flat : notes.flat)
        show_message(options.absolute ? msg_map_flat_absolute : msg_map_flat, flat.name, flat.digit);
    for (const SkippedFrames &skipped : notes.skipped)
        show_message(msg_map_video_frames_skipped, skipped.name, skipped.count);
}

}  // namespace kiromap
