// What the console needs of the operating system, below the streams and the
// screen. One implementation serves POSIX systems (posix/), another Windows
// (windows/); the build picks one, and nothing above this layer knows which.
//
// A descriptor is the system's file descriptor on POSIX and a C runtime
// descriptor in binary mode on Windows.
#pragma once

#include <cstddef>

constexpr int standard_input = 0;
constexpr int standard_output = 1;

// Bytes read (0 at the end), or -1 on an error. A read interrupted by a
// signal before any data came is tried again.
long read_descriptor(int fd, void *buffer, std::size_t size);
// Bytes written (at least 1), or -1 on an error; retried like a read.
long write_descriptor(int fd, const void *bytes, std::size_t size);
// Whether the close went well.
bool close_descriptor(int fd);

// Opens the named file for reading exactly as named; a directory opens too,
// so that it can be told from a missing name. -1 if nothing opens.
int open_for_reading(const char *name);
bool is_directory(int fd);
// Whether anything at all stands under the name, readable or not.
bool name_stands(const char *name);
// Creates or truncates the file for reading and writing; -1 if it cannot.
int create_file(const char *name);

// A clock that only goes forward, in milliseconds.
long milliseconds_now();

// The keyboard's next byte once await_input_or_break has returned: 0..255,
// -1 once its input has ended, or keyboard_not_ready when there is nothing
// after all (a signal came, or the key was no key) and the wait goes on.
constexpr int keyboard_not_ready = -2;
int read_keyboard_byte(int fd);

// Ends the process as the break would have ended it, so that whoever
// started the run sees an interrupted run.
[[noreturn]] void end_by_break(int break_number);
