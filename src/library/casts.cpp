/*
 * Makes a cast from a recording held in memory: the options are checked, the bytes are attached to
 * a text input, the conversion fills a string, and that string goes to the sink. make_cast wraps
 * these steps and turns an exhausted memory into an ordinary failure.
 */
#include "library/casts.h"

#include "rds2cast/conversion/cast_title.h"
#include "rds2cast/conversion/conversion.h"
#include "stereogram/view_delay.h"
#include "system/text_input.h"

#include <memory>
#include <new>

namespace {

using namespace rds2cast;

// The pause between later frames that /V<pace> asks for, read as the
// command line reads it.
bool frame_delay_of(int pace, long &frame_delay)
{
    if (pace < 0 || pace > 9)
        return false;
    const char digit[2] = {static_cast<char>('0' + pace), '\0'};
    int steps = 0;
    if (!read_view_delay(pace == 0 ? "" : digit, steps))
        return false;
    frame_delay = steps * milliseconds_per_delay_step;
    return true;
}

Failure cast_into(std::string_view recording, const CastOptions &options, Sink &out)
{
    ConversionOptions conversion;
    conversion.format = options.format;
    conversion.gif = options.gif;
    // Options are checked before the input is allocated or anything is converted, so a refused
    // pace or cell costs no work.
    if (!frame_delay_of(options.pace, conversion.frame_delay) || !gif_cell_within_bounds(options.gif))
        return failure_of(Failed::command_line_refused);
    const CastFormatRow &format = cast_format_row(options.format);
    if (!cast_format_possible(format))
        return failure_of(Failed::writer_missing, format.name);
    // Its buffer is 128 KiB: not for the stack.
    const auto source = std::make_unique<TextInput>();
    attach_input_to_bytes(*source, reinterpret_cast<const unsigned char *>(recording.data()), recording.size());
    // The result is gathered here first, so a conversion that fails halfway has written nothing to
    // the sink.
    std::string made;
    Failure failure = convert_recording(*source, conversion, cast_title(options.name.c_str()), made);
    if (!failure && !out.write(made.data(), made.size()))
        failure = failure_of(Failed::output_unwritable);
    return failure;
}

}  // namespace

Outcome make_cast(std::string_view recording, const CastOptions &options, Sink &out)
{
    Outcome outcome;
    try {
        outcome.failure = cast_into(recording, options, out);
    } catch (const std::bad_alloc &) {
        outcome.failure = failure_of(Failed::out_of_memory);
    }
    if (outcome.failure) {
        // Set for every failure, replacing any input named further down. It points into
        // options.name, which must not change or go away while the outcome is in use.
        outcome.failure.input = options.name.c_str();
        outcome.status = 1;
    }
    return outcome;
}
