// Where the run reaches the world outside it: the files it names, the clock
// its pauses are timed by, the keyboard and the terminal's window. Each is a
// small interface with the system's own beside it; a run is given one of
// each (console/opening.h), and a test gives its own, which keeps what was
// asked of it and answers from memory.
#pragma once

#include "system/system.h"

struct TerminalView;

// The calls that reach a directory by name. What comes after them (the
// directory check, the streams) runs on the descriptor given, which the run
// then owns and closes.
class Files {
public:
    // A descriptor for reading the file exactly as named, or name_missing,
    // name_denied or open_interrupted (system/system.h).
    virtual int open_for_reading(const char *name) = 0;
    // What stands under the name, a link not followed.
    virtual NameKind look(const char *name) = 0;
    // Whether what the name leads to is the source open on source_fd: the
    // file open on made, when the name was just created as it (made >= 0),
    // else the name itself, its links followed.
    virtual bool is_source(int source_fd, const char *name, int made) = 0;
    // A file created under the name for reading and writing, what it holds
    // kept: in place, through a link that stands there; otherwise wherever
    // the files keep a new one until it is whole. beside: it was made beside
    // the name, to take its place at its end (system/system.h:
    // put_beside_in_place); fd is name_missing or open_interrupted when
    // nothing was made.
    struct Made {
        int fd;
        bool beside;
    };
    virtual Made create(const char *name, bool in_place) = 0;

protected:
    Files() = default;
    Files(const Files &) = default;
    Files &operator=(const Files &) = default;
    ~Files() = default;
};

class SystemFiles final : public Files {
public:
    int open_for_reading(const char *name) override;
    NameKind look(const char *name) override;
    bool is_source(int source_fd, const char *name, int made) override;
    Made create(const char *name, bool in_place) override;
};

// The time the pauses are measured and spent in.
class Clock {
public:
    // Milliseconds on a clock that only goes forward.
    virtual long now() = 0;
    // Waits for the milliseconds without using the processor, or less when
    // a signal comes first (a break, a resize, a stop).
    virtual void sleep(long milliseconds) = 0;

protected:
    Clock() = default;
    Clock(const Clock &) = default;
    Clock &operator=(const Clock &) = default;
    ~Clock() = default;
};

class SystemClock final : public Clock {
public:
    long now() override;
    void sleep(long milliseconds) override;
};

// Where the keyboard's bytes come from.
class KeySource {
public:
    // Waits until a byte (or the end of the input) is there, a break comes,
    // or the milliseconds have gone (-1: no limit). True when there is input
    // (or its end).
    virtual bool await_byte(long wait_limit) = 0;
    // The next byte once await_byte has said so: 0..255, -1 once the input
    // has ended, or keyboard_not_ready when there is nothing after all.
    virtual int read_byte() = 0;

protected:
    KeySource() = default;
    KeySource(const KeySource &) = default;
    KeySource &operator=(const KeySource &) = default;
    ~KeySource() = default;
};

// A keyboard on a descriptor: a terminal, or a file or a pipe.
class DescriptorKeys final : public KeySource {
public:
    constexpr explicit DescriptorKeys(int fd) : fd(fd) {}
    bool await_byte(long wait_limit) override;
    int read_byte() override;

private:
    int fd;
};

// The window of a terminal screen: its size, and what the screen's view
// keeps of the picture shown in it.
class TerminalWindow {
public:
    // The size of the terminal on the screen's descriptor, in columns and
    // lines; false when it does not tell.
    virtual bool size(int fd, int &columns, int &lines) = 0;
    // Told at each flush of a terminal screen, with what its view keeps.
    virtual void flushed(const TerminalView &view) = 0;

protected:
    TerminalWindow() = default;
    TerminalWindow(const TerminalWindow &) = default;
    TerminalWindow &operator=(const TerminalWindow &) = default;
    ~TerminalWindow() = default;
};

class SystemWindow final : public TerminalWindow {
public:
    bool size(int fd, int &columns, int &lines) override;
    void flushed(const TerminalView &view) override;
};

// One of each, as a run is given them. The system's own by default.
struct Seams {
    Files *files;
    Clock *clock;
    KeySource *keys;
    TerminalWindow *window;
};
// The system's: its files, its clock, the keyboard on standard input, the
// window of the terminal on the screen's descriptor.
Seams system_seams();

// The run's, as console/opening.h installed them.
extern Seams seams;
