// kiromap: writes depth maps that kiroman reads, from pictures, from text
// art, or back from a stereogram's listing. The map goes to standard
// output, whole or not at all; the messages go to standard error, the
// usage and the version, when asked for, to standard output.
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

#include <new>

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
    const Bounds bounds;
    DepthMap map;
    MapNotes notes;
    try {
        Failure failure = make_map(line.options, bounds, map, notes);
        if (failure.fault != Fault::none) {
            show_failure(failure, bounds, line.options.verbose);
            exit_run(1);
        }
    } catch (const std::bad_alloc &) {
        show_message(msg_map_out_of_memory);
        exit_run(1);
    }
    if (!write_map(map)) {
        show_message(msg_map_write_failed);
        exit_run(1);
    }
    show_notes(notes, line.options);
    exit_run(0);
}
