#include "library/stereograms.h"

#include "base/run.h"
#include "console/console.h"
#include "console/opening.h"
#include "console/seams.h"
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

// The seams of a call: a keyboard whose input has ended (every key the run
// waits for is answered at once, as such a keyboard answers it), a clock
// that never sleeps, no terminal's window and no files (the map is in
// memory, and what is made goes to the sinks).
class EndedKeys final : public KeySource {
public:
    bool await_byte(long) override { return true; }
    int read_byte() override { return -1; }
};

class UnmovingClock final : public Clock {
public:
    long now() override { return 0; }
    void sleep(long) override {}
};

class NoWindow final : public TerminalWindow {
public:
    bool size(int, int &, int &) override { return false; }
    void flushed(const TerminalView &) override {}
};

class NoFiles final : public Files {
public:
    int open_for_reading(const char *) override { return name_missing; }
    NameKind look(const char *) override { return NameKind::none; }
    bool is_source(int, const char *, int) override { return false; }
    Made create(const char *, bool) override { return {name_missing, false}; }
};

EndedKeys call_keys;
UnmovingClock call_clock;
NoWindow call_window;
NoFiles call_files;

// The world of one call, set up afresh: the call's seams, the screen the
// sink (no terminal, so no pace is kept between frames), and the source the
// map in memory.
Run &set_up_call(std::string_view map, Sink &screen)
{
    console = Console();
    // A break is the process's, and a caller's process has no break
    // handlers of ours: one left pending is not this call's.
    while (take_pending_break() != 0) {
    }
    open_console({&call_files, &call_clock, &call_keys, &call_window}, -1);
    attach_screen_to(target_of(screen));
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
    seams = system_seams();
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
