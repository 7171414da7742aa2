#include "record/playback.h"

#include "base/frame_pause.h"
#include "base/run_end.h"
#include "console/screen.h"
#include "record/recording_pieces.h"

#include <cstring>

constexpr std::size_t piece_chars = line_read_chars;

// Whether a key pause has been taken: the first marker always waits for one.
static bool paused_once = false;

// Shows the complete pieces at the start of text, each as the line-by-line
// playback shows the line buffer after reading it: a piece ends after a line
// feed or at 126 characters, and is shown up to its first NUL. Returns how
// many bytes those pieces hold; text starts with a piece.
static std::size_t show_pieces(const char *text, std::size_t size)
{
    if (!std::memchr(text, '\0', size)) {
        // Without a NUL, the pieces shown one after another are the text
        // itself: only where the last complete one ends matters, and after
        // the last line feed the pieces are 126 characters each.
        std::size_t tail = size;
        while (tail > 0 && text[tail - 1] != '\n')
            --tail;
        std::size_t complete = tail + (size - tail) / piece_chars * piece_chars;
        show_text(text, complete);
        return complete;
    }
    std::size_t done = 0;
    for (;;) {
        std::size_t left = size - done;
        std::size_t n = left < piece_chars ? left : piece_chars;
        const char *lf = static_cast<const char *>(std::memchr(text + done, '\n', n));
        if (lf)
            n = static_cast<std::size_t>(lf - (text + done)) + 1;
        else if (left < piece_chars)
            return done;
        show_text(text + done, strnlen(text + done, n));
        done += n;
    }
}

// Once no pause can come any more (no /K, no delay, the first key taken),
// playback only copies text to the screen. It then goes a block at a time
// instead of a piece at a time, with the same bytes shown: the piece the
// data ends in is not shown, as the read that ends the data shows nothing.
static void play_rest_without_pauses(Run &run)
{
    char block[1 << 14];
    std::size_t carried = 0;  // the start of a piece that was not complete
    for (;;) {
        std::size_t size = carried + read_text(run.source, block + carried, sizeof block - carried);
        std::size_t shown = show_pieces(block, size);
        if (run.source.failed)
            end_run(run, RunEnd::read_error);
        if (run.source.at_end)
            return;
        carried = size - shown;
        std::memmove(block, block + shown, carried);
    }
}

// A pause where playback finds a frame marker: the first waits for a key;
// later ones wait for one while stepping (/K), otherwise for the speed's
// delay.
static bool pause_at_marker(void *context)
{
    Run &run = *static_cast<Run *>(context);
    const bool key_wanted = run.options.step_mode || !paused_once;
    pause_between_frames(run.options, key_wanted, run.options.view_delay * milliseconds_per_delay_step);
    paused_once = paused_once || key_wanted;
    return true;
}

static bool show_piece(void *context, const char *text, std::size_t size)
{
    const Run &run = *static_cast<const Run *>(context);
    show_text(text, size);
    // Once no pause can come any more, the rest goes a block at a time.
    return !(paused_once && !run.options.step_mode && run.options.view_delay == 0);
}

void play_recording(Run &run)
{
    paused_once = false;
    switch (walk_recording(run.source, run.line, {pause_at_marker, show_piece}, &run)) {
    case PlaybackEnd::data_ended:
        return;
    case PlaybackEnd::read_failed:
        end_run(run, RunEnd::read_error);
    case PlaybackEnd::handed_over:
        play_rest_without_pauses(run);
        return;
    }
}
