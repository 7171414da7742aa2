// A run's outside world in memory, for the unit tests and the fuzz targets:
// an anonymous file stands in for the screen, seams of its own for the
// keyboard, the clock and the terminal's window (and the files, when the
// caller gives its own), and the end of the run comes back to the caller as
// a RunEnded thrown instead of ending the process.
#pragma once

#include "console/seams.h"

#include <cstddef>
#include <string>
#include <vector>

// An anonymous file holding the bytes, read from its start.
int memory_file(const std::string &bytes);
// Everything a file holds, whatever its position.
std::string file_contents(int fd);
// A descriptor whose reads each get one of the pieces (each at least 1 byte;
// the rest of the bytes in one more), as from a pipe, then the end.
int piecewise_file(const std::string &bytes, const std::vector<std::size_t> &pieces);

// What the end of a run throws.
struct RunEnded {
    int status;  // 128 + the signal for a break
};

// A keyboard that gives the bytes, then ends.
class MemoryKeys final : public KeySource {
public:
    // The keyboard's input afresh: these bytes.
    void give(const std::string &given);
    // The bytes nobody took.
    std::string left() const;
    bool await_byte(long wait_limit) override;
    int read_byte() override;

private:
    std::string bytes;
    std::size_t taken = 0;
};

// A clock that keeps each sleep asked of it instead of sleeping: its time
// moves by the sleeps alone, each by at most longest_sleep when that is set
// (as a signal that comes meanwhile wakes the system's).
class LoggingClock final : public Clock {
public:
    long now() override;
    void sleep(long milliseconds) override;
    std::vector<long> sleeps;
    long longest_sleep = 0;

private:
    long time = 0;
};

// A terminal's window of a given size (0 by 0: one that does not tell).
// Each flush of a terminal screen leaves view at what the screen's view
// keeps, and hands it to on_flush when there is one.
class MemoryWindow final : public TerminalWindow {
public:
    bool size(int fd, int &columns_told, int &lines_told) override;
    void flushed(const TerminalView &view_kept) override;
    int columns = 0;
    int lines = 0;
    const TerminalView *view = nullptr;
    void (*on_flush)(const TerminalView &view) = nullptr;
};

// The seams of a run in memory; the files are the system's unless the
// caller gives its own.
struct MemoryWorld {
    MemoryKeys keys;
    LoggingClock clock;
    MemoryWindow window;
    Files *files = system_seams().files;
    Seams seams() { return {files, &clock, &keys, &window}; }
};

// Sets the console's run-long state afresh: the screen on the descriptor,
// the world's seams, no recording, no break pending, no break step, and the
// end of the run thrown as RunEnded.
void reset_console(int screen_fd, MemoryWorld &world);
// The real screen and the system's seams again, and no traps.
void release_console();

// Stops the process with a message when a support step fails.
void require(bool holds, const char *property);
