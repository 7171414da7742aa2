#include "library/stereograms.h"

#include "base/run.h"
#include "console/console.h"
#include "console/screen.h"
#include "library/run_modes.h"
#include "system/terminal.h"
#include "system/text_input.h"

#include <new>

namespace {

// The run of a call, one at a time: it holds the source's and the
// recording's buffers, too large for a caller's stack.
Run call_run;

// What the command line of a call names; the map itself is in memory.
const char map_name[] = "map";

OutputTarget target_of(Sink &sink)
{
    OutputTarget target;
    target.write = [](void *context, const char *bytes, std::size_t size) {
        return static_cast<Sink *>(context)->write(bytes, size);
    };
    target.context = &sink;
    return target;
}

// The screen of a call that wants only the recording or the frames.
class Discarded final : public Sink {
public:
    bool write(const char *, std::size_t) override { return true; }
};

// The world of one call, set up afresh: the screen is the sink, no
// terminal (so no pace is kept between frames and no pause sleeps), every
// key the run waits for answered at once, as a keyboard whose input ended
// answers it, and the source the map in memory.
Run &set_up_call(std::string_view map, Sink &screen)
{
    console = Console();
    // A break is the process's, and a caller's process has no break
    // handlers of ours: one left pending is not this call's.
    while (take_pending_break() != 0) {
    }
    attach_screen_to(target_of(screen));
    console.keyboard.ended = true;
    call_run.~Run();
    new (&call_run) Run();
    attach_input_to_bytes(call_run.source, reinterpret_cast<const unsigned char *>(map.data()), map.size());
    return call_run;
}

// The console as a process has it before it opens one, so that the next
// call starts as this one did. The run keeps the name its failure points at.
void put_back_after_call(Run &run)
{
    close_input(run.source);
    console = Console();
}

// The map was attached by set_up_call.
bool map_in_place(Run &)
{
    return true;
}

Outcome run_call(Run &run, const char *option)
{
    const char *with_option[] = {"kiroman", option, map_name, nullptr};
    const char *plain[] = {"kiroman", map_name, nullptr};
    const Outcome outcome =
        option ? run_command(run, 3, with_option, map_in_place) : run_command(run, 2, plain, map_in_place);
    put_back_after_call(run);
    return outcome;
}

bool take_shown_frame(void *context, const FrameStore &frames, const bool *redrawn)
{
    const char *rows[max_image_rows + 1];
    const int n = frames.row_count;
    for (int i = 0; i <= n; ++i)
        rows[i] = frames.buffer[frames.current_buffer][i];
    ShownFrame frame;
    frame.number = frames.frame_number;
    frame.rows = n + 1;
    frame.text = rows;
    frame.redrawn = redrawn;
    return static_cast<FrameViewer *>(context)->take_frame(frame);
}

}  // namespace

Outcome make_listing(std::string_view map, Sink &listing)
{
    return run_call(set_up_call(map, listing), "/P");
}

Outcome make_recording(std::string_view map, Sink &recording)
{
    Discarded screen;
    Run &run = set_up_call(map, screen);
    run.recording_target = target_of(recording);
    return run_call(run, "/S");
}

Outcome make_frames(std::string_view map, FrameViewer &viewer)
{
    Discarded screen;
    Run &run = set_up_call(map, screen);
    run.frame_watch.take = take_shown_frame;
    run.frame_watch.context = &viewer;
    return run_call(run, nullptr);
}
