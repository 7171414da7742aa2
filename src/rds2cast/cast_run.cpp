#include "rds2cast/cast_run.h"

#include "messages/messages.h"
#include "console/answer.h"
#include "console/files.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "system/system.h"
#include "terminal/terminal_filter.h"
#include "rds2cast/command_line.h"
#include "rds2cast/conversion/conversion.h"
#include "rds2cast/messages.h"
#include "rds2cast/usage.h"
#include "rds2cast/conversion/cast_formats.h"
#include "rds2cast/conversion/cast_title.h"
#include "rds2cast/writers/gif.h"

#include <new>
#include <string>

namespace rds2cast {

namespace {

// Their buffers are 64 KiB: not for the stack.
TextInput recording;
TextOutput output_file;

[[noreturn]] void refuse(Message message, const char *option = nullptr)
{
    show_message(message, option);
    print_cast_usage();
    exit_run(1);
}

// A conversion's failure, as rds2cast says it; verbose, the library's own
// reason follows on a line of its own.
[[noreturn]] void refuse_recording(const Failure &failure, bool verbose)
{
    const char *name = failure.input;
    switch (failure.what) {
    case Failed::not_a_recording:
        show_message(msg_not_a_recording, name);
        break;
    case Failed::recording_cut_short:
        show_message(msg_recording_cut_short, name);
        break;
    case Failed::input_unreadable:
        show_message(msg_source_unreadable, name);
        break;
    case Failed::font_missing:
        show_message(msg_no_font);
        break;
    case Failed::picture_too_many_pixels:
        show_message(msg_gif_too_many_pixels, name, max_gif_side, max_gif_side);
        break;
    case Failed::out_of_memory:
        // The GIF's image, which the GIF's writer names; else any memory.
        if (failure.format[0])
            show_message(msg_gif_out_of_memory, name);
        else
            show_message(msg_out_of_memory);
        break;
    case Failed::no_frame:
        show_message(msg_gif_no_frame, name);
        break;
    case Failed::library_missing:
        show_message(msg_gif_library_missing, failure.format);
        break;
    default:  // output_too_large: a conversion fails in no other way
        show_message(msg_output_too_large, name, static_cast<int>(max_conversion_output >> 20));
        break;
    }
    if (verbose && failure.reason[0])
        show_message(msg_cast_library_reason, failure.reason);
    exit_run(1);
}

// Every byte, or false; the close reports what a file system could only
// tell then.
bool write_whole(int fd, const std::string &bytes)
{
    pass_bytes_unchanged(fd);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = write_descriptor(fd, bytes.data() + done, bytes.size() - done);
        if (n == descriptor_interrupted)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return close_descriptor(fd);
}

// The file named by -o, made before the recording is read so that a name
// that cannot take it is told at once; it takes its name once the
// conversion is written whole, and is gone at every other end.
void create_output_or_end(const char *name)
{
    // The recording itself, or a link to it: the output would take its place.
    if (same_file(recording.fd, name)) {
        show_message(msg_output_is_source, name);
        exit_run(1);
    }
    switch (create_output_file(output_file, name)) {
    case OutputCreation::created:
        return;
    case OutputCreation::not_a_file:
        show_message(msg_recording_not_a_file, name);
        exit_run(1);
    case OutputCreation::failed:
        show_message(msg_recording_uncreatable, name);
        exit_run(1);
    }
}

void write_output_or_end(const char *output_name, const std::string &made)
{
    if (!output_name) {
        if (write_whole(standard_output, made))
            return;
        show_message(msg_output_write_failed);
        exit_run(1);
    }
    put_written_text(output_file, made.data(), made.size());
    if (finish_output_file(output_file))
        return;
    show_message(msg_recording_write_failed, output_name);
    exit_run(1);
}

}  // namespace

void run_rds2cast(int argc, const char *const *argv)
{
    CastCommand command;
    switch (read_cast_command(argc, argv, command)) {
    case CommandLineFault::none:
        break;
    case CommandLineFault::bad_option:
        refuse(msg_cast_bad_option, command.bad_option);
    case CommandLineFault::no_name:
        refuse(msg_no_source_name);
    case CommandLineFault::second_name:
        refuse(msg_second_name);
    }
    if (command.help)
        exit_after_answer(print_cast_usage, msg_output_write_failed);
    if (command.version)
        exit_after_answer(print_cast_version, msg_output_write_failed);
    const CastFormatRow &format = cast_format_row(command.options.format);
    // Asked for what this build cannot make, it says so before any file.
    if (!cast_format_possible(format)) {
        show_message(format.needs == CastNeeds::web_player ? msg_no_html : msg_no_gif);
        exit_run(1);
    }
    // A picture is no text: on a terminal it would be shown as garbage, and
    // its bytes taken as the terminal's controls.
    if (!format.text && !command.output_name && descriptor_is_terminal(standard_output)) {
        show_message(msg_gif_to_terminal);
        exit_run(1);
    }
    const char *name = command.recording_name;
    switch (open_source(recording, name)) {
    case SourceOpen::opened:
        break;
    case SourceOpen::missing:
        show_message(msg_source_not_found, name);
        exit_run(1);
    case SourceOpen::unreadable:
        show_message(msg_source_unreadable, name);
        exit_run(1);
    case SourceOpen::interrupted:
        // No break is caught here; a signal that came all the same fails it.
        exit_run(1);
    }
    if (command.output_name)
        create_output_or_end(command.output_name);
    std::string made;
    Failure failure;
    try {
        failure = convert_recording(recording, command.options, cast_title(name), made);
    } catch (const std::bad_alloc &) {
        // What is made is held whole before it is written: a machine short
        // of memory refuses it as a run that ends, not as a crash.
        failure = failure_of(Failed::out_of_memory);
    }
    close_input(recording);
    if (failure) {
        failure.input = name;
        refuse_recording(failure, command.verbose);
    }
    write_output_or_end(command.output_name, made);
    exit_run(0);
}

}  // namespace rds2cast
