// Micro benchmarks of the hot paths: reading a line, building a row and the
// presenter's comparison of a frame with the one shown last. The counter
// "time/cell" is the time per depth-map digit (per row cell), "1.2n" being
// 1.2 nanoseconds.
#include "anim/animation.h"
#include "console/opening.h"
#include "console/screen.h"
#include "console/seams.h"
#include "system/text_input.h"
#include "synth/synthesis.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int cells = 125;

// A row like those of the benchmark map: a square, a disc, flat ground.
const char row_digits[] =
    "00000000003333333333335555555555553333333333330000000000000000000000000000000000000"
    "666666666888888866666666600000000000000000";
static_assert(sizeof row_digits - 1 == cells, "a row of 125 digits");

benchmark::Counter per_cell(double cells_per_iteration)
{
    return benchmark::Counter(cells_per_iteration,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

Run &fresh_run()
{
    static Run run;
    run = Run{};
    start_row_builder(run.synth);
    static int null_fd = open("/dev/null", O_RDWR);
    static DescriptorKeys null_keys(null_fd);
    Seams null_world = system_seams();
    null_world.keys = &null_keys;
    open_console(null_world, null_fd);
    return run;
}

void set_line(Run &run, const char *digits)
{
    std::size_t n = std::strlen(digits);
    std::memcpy(run.line.text, digits, n);
    run.line.text[n] = '\n';
    run.line.text[n + 1] = '\0';
    run.line.text[line_sentinel] = '\n';
}

void read_line_of_digits(benchmark::State &state)
{
    // 1 MiB of rows in an anonymous file, read again from its start when used up.
    std::string rows;
    while (rows.size() < (1u << 20))
        rows += std::string(row_digits) + "\n";
    int fd = memfd_create("kiroman-bench", 0);
    if (write(fd, rows.data(), rows.size()) != static_cast<ssize_t>(rows.size()))
        state.SkipWithError("cannot write the rows");
    static TextInput in;
    lseek(fd, 0, SEEK_SET);
    attach_input(in, fd);
    char line[128];
    for (auto _ : state) {
        std::size_t n = read_text_line(in, line, line_read_chars);
        if (n == 0) {
            lseek(fd, 0, SEEK_SET);
            attach_input(in, fd);
            n = read_text_line(in, line, line_read_chars);
        }
        benchmark::DoNotOptimize(n);
    }
    state.counters["time/cell"] = per_cell(cells + 1);
    close(fd);
}
BENCHMARK(read_line_of_digits);

// Builds rows from the line in the buffer, one a benchmark iteration, 39 to
// a frame.
void time_compose(benchmark::State &state, Run &run)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(compose_row(run));
        finish_row(run.frames, run.synth);
        if (run.frames.row_count == max_image_rows)
            run.frames.row_count = 0;
        benchmark::ClobberMemory();
    }
    state.counters["time/cell"] = per_cell(cells);
}

// A row built from its digits: the other buffer holds no row of the same
// digits.
void compose_new_row(benchmark::State &state)
{
    Run &run = fresh_run();
    set_line(run, row_digits);
    time_compose(state, run);
}
BENCHMARK(compose_new_row);

// A row of the same digits as the same row of the other buffer: copied.
void compose_row_seen_before(benchmark::State &state)
{
    Run &run = fresh_run();
    set_line(run, row_digits);
    for (int i = 0; i < max_image_rows; ++i) {
        benchmark::DoNotOptimize(compose_row(run));
        finish_row(run.frames, run.synth);
    }
    run.frames.current_buffer = 1;
    run.frames.row_count = 0;
    time_compose(state, run);
}
BENCHMARK(compose_row_seen_before);

// The presenter over a frame of 39 rows equal to the frame shown last, built
// anew (so each row is compared): the frame marker is all it writes.
void compare_unchanged_frame(benchmark::State &state)
{
    Run &run = fresh_run();
    for (int b = 0; b < 2; ++b) {
        set_line(run, row_digits);
        for (int i = 0; i < max_image_rows; ++i) {
            benchmark::DoNotOptimize(compose_row(run));
            finish_row(run.frames, run.synth);
        }
        benchmark::DoNotOptimize(present_frame(run));
    }
    // Both buffers now hold the same 39 rows; none is marked as taken over.
    const int rows = max_image_rows;
    for (auto _ : state) {
        run.frames.row_count = static_cast<std::int16_t>(rows);
        std::memset(run.frames.same_as_shown, 0, sizeof run.frames.same_as_shown);
        benchmark::DoNotOptimize(present_frame(run));
    }
    flush_screen();
    state.counters["time/cell"] = per_cell(static_cast<double>(rows) * cells);
}
BENCHMARK(compare_unchanged_frame);

}  // namespace

BENCHMARK_MAIN();
