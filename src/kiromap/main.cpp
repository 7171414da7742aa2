// kiromap: writes depth maps that kiroman reads, from pictures, from text
// art, or back from a stereogram's listing. The map goes to standard
// output, or to the file -o names, whole or not at all; the messages go to
// standard error, the usage and the version, when asked for, to standard
// output.
#include "console/answer.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "system/system.h"
#include "console/opening.h"
#include "kiromap/make_map.h"
#include "kiromap/map_output.h"
#include "kiromap/messages.h"
#include "kiromap/report.h"
#include "kiromap/usage.h"

int main(int argc, char **argv)
{
    using namespace kiromap;
    open_message_screen_in_locale(standard_error);
    const CommandLine line = parse_command_line(argc - 1, argv + 1);
    if (line.fault == CommandLineFault::help)
        exit_after_answer(show_map_usage, msg_map_write_failed);
    if (line.fault == CommandLineFault::version)
        exit_after_answer(show_map_version, msg_map_write_failed);
    if (line.fault != CommandLineFault::none) {
        show_command_line_fault(line);
        exit_run(1);
    }
    // Made before the inputs are read, so that a name that cannot take the
    // map is told at once; every end of the run but a map written whole
    // removes it.
    const char *output = line.options.output;
    if (output && names_an_input(output, line.options.names)) {
        show_message(msg_map_output_is_input, output);
        exit_run(1);
    }
    switch (output ? create_map_file(output) : OutputCreation::created) {
    case OutputCreation::created:
        break;
    case OutputCreation::not_a_file:
        show_message(msg_map_output_not_a_file, output);
        exit_run(1);
    case OutputCreation::failed:
        show_message(msg_map_output_uncreatable, output);
        exit_run(1);
    }
    const Bounds bounds;
    DepthMap map;
    MapNotes notes;
    const Failure failure = make_map(line.options, bounds, map, notes);
    if (failure) {
        show_failure(failure, bounds, line.options.verbose);
        exit_run(1);
    }
    if (!write_map(map)) {
        if (output)
            show_message(msg_map_output_write_failed, output);
        else
            show_message(msg_map_write_failed);
        exit_run(1);
    }
    show_notes(notes, line.options);
    exit_run(0);
}
