#include "harness.h"

#include "memory_console.h"

#include "base/run.h"
#include "console/emit.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "console/seams.h"
#include "system/terminal.h"
#include "kernels/dispatch.h"
#include "run/run_modes.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

MemoryRun *current = nullptr;
int screen_fd = -1;
int recording_copy = -1;  // the harness's own descriptor of the recording

// Every name opens to the run's source, and the recording is made in
// memory, in place.
class MemoryFiles final : public Files {
public:
    int open_for_reading(const char *) override
    {
        if (current->source_missing)
            return name_missing;
        if (current->pieces.empty())
            return memory_file(current->source);
        return piecewise_file(current->source, current->pieces);
    }

    NameKind look(const char *) override
    {
        return current->recording_exists ? NameKind::file : NameKind::none;
    }

    bool is_source(int, const char *, int) override
    {
        return false;
    }

    Made create(const char *, bool) override
    {
        require(recording_copy < 0, "a run creates one recording");
        int fd = memory_file("");
        recording_copy = dup(fd);
        return {fd, false};
    }
};

MemoryFiles memory_files;
MemoryWorld world;

TerminalEncoding encoding_of(MemoryRun::Screen kind)
{
    switch (kind) {
    case MemoryRun::Screen::shift_jis_terminal:
        return TerminalEncoding::shift_jis;
    case MemoryRun::Screen::eight_bit_terminal:
        return TerminalEncoding::eight_bit;
    case MemoryRun::Screen::utf8_terminal:
    case MemoryRun::Screen::file:
        break;
    }
    return TerminalEncoding::utf8;
}

// The tool's statics: every one is set again before each run, so that no
// run sees what an earlier one left.
void reset_for_run(const MemoryRun &r)
{
    if (screen_fd < 0)
        screen_fd = memory_file("");
    require(ftruncate(screen_fd, 0) == 0 && lseek(screen_fd, 0, SEEK_SET) == 0, "the screen can be emptied");
    world.files = &memory_files;
    world.keys.give(r.keys);
    world.clock.sleeps.clear();
    world.window.columns = r.columns;
    world.window.lines = r.lines;
    world.window.view = nullptr;
    world.window.on_flush = require_view_within_its_arrays;
    reset_console(screen_fd, world);
    const MemoryRun::Screen kind = r.screen_kind;
    if (kind != MemoryRun::Screen::file) {
        const TerminalEncoding encoding = encoding_of(kind);
        show_screen_as_terminal(encoding);
        decode_keys_as(encoding == TerminalEncoding::shift_jis ? KeyBytes::shift_jis_terminal
                                                               : KeyBytes::utf8_terminal);
        // Nothing is buffered yet: the window is only handed the view, so
        // that a run that never flushes has it looked at all the same.
        flush_screen();
    }
}

// The run's records are one object, so a write past one of its buffers into
// the next field escapes AddressSanitizer: what the fields hold after the run
// shows it instead.
void require_sound_state(const Run &run)
{
    const FrameStore &frames = run.frames;
    require(frames.current_buffer == 0 || frames.current_buffer == 1, "current_buffer is 0 or 1");
    require(frames.row_count >= 0 && frames.row_count <= max_image_rows, "row_count stays within a frame");
    require(frames.frame_number >= 0, "frame_number never goes negative");
    for (const auto &buffer : frames.buffer) {
        for (const auto &row : buffer)
            require(std::memchr(row, '\0', frame_row_size) != nullptr, "every frame row is a string");
    }
    const RowSynth &synth = run.synth;
    require(synth.seed_group == 0 || synth.seed_group == 10 || synth.seed_group == 20, "seed_group is 0, 10 or 20");
    require(synth.dot_index >= 0 && synth.dot_index < 10, "dot_index stays within the dot cycle");
    require(synth.column >= 0 && synth.column < line_size, "column stays within the row");
    require(run.rows_below >= -1 && run.rows_below < max_image_rows, "rows_below stays within a frame");
    // Before the first read the buffer holds zeros.
    char sentinel = run.line.text[line_sentinel];
    require(sentinel == '\n' || sentinel == '\0', "the line buffer keeps its sentinel");
    require(std::memchr(run.source_name, '\0', name_size) != nullptr, "the source name is a string");
    require(std::memchr(run.recording_name, '\0', name_size) != nullptr, "the recording name is a string");
    // Looked at at each flush of a terminal screen, and here at what the
    // run's end left in it.
    if (current->screen_kind != MemoryRun::Screen::file)
        require(world.window.view != nullptr, "a terminal's window is handed its view");
    if (world.window.view)
        require_view_within_its_arrays(*world.window.view);
}

}  // namespace

void require_view_within_its_arrays(const TerminalView &view)
{
    require(view.row >= 1 && view.row <= view_lines, "the view's row is one of its lines");
    require(view.column >= 1 && view.column <= view_columns, "the view's column is one of its columns");
    require(view.lowest_line >= 0 && view.lowest_line <= view_lines, "the lowest line drawn is one of the view's");
    for (unsigned char drawn : view.drawn)
        require(drawn <= view_columns, "a line is drawn within the view's columns");
}

void require_only_picture_sequences(const std::string &shown, TerminalEncoding encoding)
{
    // The cursor's hide and show, autowrap off and on.
    static const std::string terminal_own[] = {"\x1b[?25l", "\x1b[?25h", "\x1b[?7l", "\x1b[?7h"};
    std::size_t i = 0;
    while (i < shown.size()) {
        unsigned char b = static_cast<unsigned char>(shown[i]);
        if (b == 0x1b) {
            bool own = false;
            for (const std::string &sequence : terminal_own) {
                if (shown.compare(i, sequence.size(), sequence) == 0) {
                    i += sequence.size();
                    own = true;
                    break;
                }
            }
            if (own)
                continue;
            require(i + 1 < shown.size() && shown[i + 1] == '[', "an escape on a terminal is a control sequence");
            std::size_t end = i + 2;
            while (end < shown.size() && (std::isdigit(static_cast<unsigned char>(shown[end])) || shown[end] == ';'))
                ++end;
            require(end < shown.size(), "a control sequence on a terminal is finished");
            char final_byte = shown[end];
            bool erase = final_byte == 'J' || final_byte == 'K';
            require(std::strchr("ABCDEFGHfdJK", final_byte) != nullptr, "a control sequence moves, places or erases");
            require(!erase || end - (i + 2) == 0 || (end - (i + 2) == 1 && shown[i + 2] <= '2'),
                    "an erase on a terminal spares the scrollback");
            i = end + 1;
            continue;
        }
        require(b >= 0x20 || b == '\n' || b == '\r' || b == '\t' || b == '\b', "no other control reaches a terminal");
        require(b != 0x7f, "no DEL reaches a terminal");
        const unsigned char next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0;
        const bool c1 = b >= 0x80 && b <= 0x9f;
        switch (encoding) {
        case TerminalEncoding::utf8:
            require(b != 0xc2 || next < 0x80 || next > 0x9f, "no C1 control reaches a UTF-8 terminal");
            break;
        case TerminalEncoding::shift_jis:
            // A two-byte character, its second byte in 0x40..0xFC but 0x7F.
            if ((c1 || (b >= 0xe0 && b <= 0xfc)) && b != 0x80) {
                require(next >= 0x40 && next <= 0xfc && next != 0x7f,
                        "a lead byte reaches a Shift JIS terminal with its second byte");
                ++i;
            }
            require(b != 0x80, "no 0x80 reaches a Shift JIS terminal");
            break;
        case TerminalEncoding::eight_bit:
            require(!c1, "no byte 0x80..0x9F reaches the terminal of an eight-bit locale");
            break;
        }
        ++i;
    }
}

void run_in_memory(MemoryRun &r, const std::vector<std::string> &args)
{
    static Run run;
    new (&run) Run();

    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<const char *> argv;
    blocks.emplace_back(new char[8]);
    std::memcpy(blocks.back().get(), "kiroman", 8);
    for (const std::string &arg : args) {
        std::size_t n = std::strlen(arg.c_str()) + 1;
        blocks.emplace_back(new char[n]);
        std::memcpy(blocks.back().get(), arg.c_str(), n);
    }
    for (const auto &block : blocks)
        argv.push_back(block.get());
    argv.push_back(nullptr);

    current = &r;
    reset_for_run(r);
    // The path taken otherwise stays the process's (KIROMAN_KERNELS may narrow it).
    const KernelPath path = r.plain ? take_kernel_path(KernelPath::plain) : kernel_path();
    try {
        run_tool(run, static_cast<int>(argv.size() - 1), argv.data());
    } catch (const RunEnded &end) {
        // The one way a run comes back (run_tool does not return).
        r.status = end.status;
        take_kernel_path(path);
    }
    require(r.status == 0 || r.status == 1, "the run ends with status 0 or 1");
    require(attached_recording() == nullptr, "every way out closes the recording");
    require_sound_state(run);

    close_input(run.source);
    r.pauses = world.clock.sleeps;
    r.screen = file_contents(screen_fd);
    if (r.screen_kind != MemoryRun::Screen::file)
        require_only_picture_sequences(r.screen, encoding_of(r.screen_kind));
    r.recorded = recording_copy >= 0;
    if (r.recorded) {
        r.recording = file_contents(recording_copy);
        close(recording_copy);
        recording_copy = -1;
    }
    current = nullptr;
}

MemoryRun same_inputs_as(const MemoryRun &r)
{
    MemoryRun same;
    same.source = r.source;
    same.source_missing = r.source_missing;
    same.recording_exists = r.recording_exists;
    same.keys = r.keys;
    same.plain = r.plain;
    same.screen_kind = r.screen_kind;
    same.columns = r.columns;
    same.lines = r.lines;
    return same;
}

void require_same_in_one_read(const MemoryRun &r, const std::vector<std::string> &args)
{
    if (r.pieces.empty())
        return;
    MemoryRun whole = same_inputs_as(r);
    run_in_memory(whole, args);
    require(whole.status == r.status, "the cut of the reads changes no status");
    require(whole.screen == r.screen, "the cut of the reads changes nothing on the screen");
    require(whole.recording == r.recording, "the cut of the reads changes nothing recorded");
    require(whole.pauses == r.pauses, "the cut of the reads changes no pause");
}

void take_keys_and_screen(FuzzBytes &in, MemoryRun &r)
{
    std::uint8_t byte = in.take();
    static const MemoryRun::Screen kinds[4] = {MemoryRun::Screen::file, MemoryRun::Screen::shift_jis_terminal,
                                               MemoryRun::Screen::eight_bit_terminal,
                                               MemoryRun::Screen::utf8_terminal};
    r.screen_kind = kinds[byte >> 4 & 3];
    static const int sizes[4][2] = {{0, 0}, {40, 10}, {80, 24}, {200, 60}};
    r.columns = sizes[byte >> 6][0];
    r.lines = sizes[byte >> 6][1];
    r.keys = in.take(byte & 15);
}

std::vector<std::size_t> take_pieces(FuzzBytes &in)
{
    std::vector<std::size_t> pieces(in.take() % 8 + 1);
    for (std::size_t &n : pieces)
        n = static_cast<std::size_t>(in.take()) + 1;
    return pieces;
}

std::uint8_t FuzzBytes::take()
{
    if (size == 0)
        return 0;
    --size;
    return *data++;
}

std::string FuzzBytes::take(std::size_t n)
{
    n = n < size ? n : size;
    std::string bytes(reinterpret_cast<const char *>(data), n);
    data += n;
    size -= n;
    return bytes;
}

std::string FuzzBytes::rest()
{
    return take(size);
}
