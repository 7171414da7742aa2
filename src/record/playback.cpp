#include "record/playback.h"

#include "base/frame_pause.h"
#include "base/line_reader.h"
#include "base/run_end.h"
#include "console/processor.h"
#include "console/screen.h"
#include "console/text_mode.h"
#include "record/recording_pieces.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

static bool is_special(unsigned char b)
{
    return b == '\r' || b == '\n' || b == '\0' || b == end_of_text;
}

// The first of the bytes from i on that is a CR, a line feed, a NUL or
// 0x1A, or n.
static std::size_t next_special(const unsigned char *p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    // They are all below 0x1B: a byte no greater than 0x1A is looked at
    // more closely (a tab or another control then goes on).
    const __m128i highest = _mm_set1_epi8(end_of_text);
    for (;;) {
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, highest), v)))
                break;
        }
        if (i + 16 > n)
            break;
        for (std::size_t end = i + 16; i < end; ++i) {
            if (is_special(p[i]))
                return i;
        }
    }
#endif
    while (i < n && !is_special(p[i]))
        ++i;
    return i;
}

// A line's way through text mode, its CR bytes dropped on reading and a CR
// put back before its line feed on writing, gives its own bytes back when
// its one CR stands before its line feed; and its pieces are shown whole
// when it holds no NUL. The length of the longest start of the bytes made
// of such lines, each whole, a line at a time.
static std::size_t lines_as_written_one_by_one(const unsigned char *p, std::size_t n)
{
    std::size_t done = 0;
    for (;;) {
        const std::size_t at = next_special(p, done, n);
        if (at + 1 >= n || p[at] != '\r' || p[at + 1] != '\n')
            return done;
        done = at + 2;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same 32 bytes at a time, without stopping at every line: in a block
// of such lines every line feed stands just after a CR, and every CR just
// before a line feed (the carry takes a CR in a block's last byte into the
// next one), and no NUL or 0x1A stands anywhere.
__attribute__((target("avx2"))) static std::size_t lines_as_written_by_blocks(const unsigned char *p,
                                                                              std::size_t n)
{
    const __m256i highest = _mm256_set1_epi8(end_of_text);
    std::size_t done = 0;  // just after the last line feed of the good blocks
    unsigned carry = 0;    // a CR ended the block before
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        const unsigned low =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, highest), v)));
        if ((low | carry) == 0)
            continue;
        const unsigned cr = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))));
        const unsigned lf = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))));
        const unsigned ends = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), _mm256_cmpeq_epi8(v, highest))));
        const unsigned wrong = (lf ^ (cr << 1 | carry)) | ends;
        if (wrong) {
            // Up to the last line feed before the first wrong byte.
            const unsigned before = lf & ((1u << __builtin_ctz(wrong)) - 1);
            return before ? i + 32 - static_cast<std::size_t>(__builtin_clz(before)) : done;
        }
        if (lf)
            done = i + 32 - static_cast<std::size_t>(__builtin_clz(lf));
        carry = cr >> 31;
    }
    return done + lines_as_written_one_by_one(p + done, n - done);
}
#endif

static std::size_t lines_as_written(const unsigned char *p, std::size_t n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (processor_has_avx2())
        return lines_as_written_by_blocks(p, n);
#endif
    return lines_as_written_one_by_one(p, n);
}

// Once no pause can come any more (no /K, no delay, the first key taken),
// playback only copies text to the screen. To a file or a pipe the lines
// that text mode gives back as they are go from the source's buffer to the
// screen untouched, a block at a time; anything else goes a piece at a time
// as playback reads it, with the same bytes shown: the piece the data ends
// in as it stands, up to its first NUL.
static void play_rest_without_pauses(Run &run)
{
    TextInput &source = run.source;
    const bool as_written = !screen_is_a_terminal();
    for (;;) {
        // Between the pieces: a break ends the run here.
        end_run_if_broken(run);
        if (as_written && fill_ahead(source)) {
            const std::size_t n = lines_as_written(bytes_ahead(source), plain_bytes_ahead(source));
            if (n > 0) {
                show_written_text(reinterpret_cast<const char *>(bytes_ahead(source)), n);
                pass_bytes(source, n);
                continue;
            }
        }
        const long stored = read_line_into(source, run.line);
        if (stored < 0)
            end_run(run, RunEnd::read_error);
        if (stored > 0)
            show_text(run.line.text, std::strlen(run.line.text));
        if (source.at_end)
            return;
    }
}

// A pause where playback finds a frame marker: the first waits for a key;
// later ones wait for one while stepping (/K), otherwise for the speed's
// delay.
static bool pause_at_marker(void *context)
{
    Run &run = *static_cast<Run *>(context);
    const bool key_wanted = run.options.step_mode || !run.paused_once;
    pause_between_frames(run, key_wanted, run.options.view_delay * milliseconds_per_delay_step);
    run.paused_once = run.paused_once || key_wanted;
    return true;
}

static bool show_piece(void *context, const char *text, std::size_t size)
{
    Run &run = *static_cast<Run *>(context);
    show_text(text, size);
    end_run_if_broken(run);
    // Once no pause can come any more, the rest goes a block at a time.
    return !(run.paused_once && !run.options.step_mode && run.options.view_delay == 0);
}

void play_recording(Run &run)
{
    run.paused_once = false;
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
