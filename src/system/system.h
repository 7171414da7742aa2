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
constexpr int standard_error = 2;

// Makes sure the three standard descriptors are open, so that no file the
// run opens takes the place of one: a closed one is opened on the null
// device for reading only, so that reading it ends at once and writing to it
// fails, as it would have.
void claim_standard_descriptors();

// A read or a write that a signal interrupted before any byte moved: the
// caller takes the break (or serves the stop) and tries again.
constexpr long descriptor_interrupted = -2;

// Bytes read (0 at the end), -1 on an error, or descriptor_interrupted.
long read_descriptor(int fd, void *buffer, std::size_t size);
// Bytes written (at least 1), -1 on an error, or descriptor_interrupted.
long write_descriptor(int fd, const void *bytes, std::size_t size);
// Whether the close went well.
bool close_descriptor(int fd);
// Makes a descriptor that carries data pass every byte as written: a C
// runtime descriptor of Windows is in text mode until told otherwise; a
// POSIX one always is as written.
void pass_bytes_unchanged(int fd);
// Whether a read or a write of the descriptor can wait for another process
// for as long as it likes (a pipe, a FIFO, a socket, a terminal); a file or
// a device like the null device never makes it wait.
bool descriptor_may_wait(int fd);
// Whether the descriptor is a terminal (on Windows, a console), which shows
// what it is given rather than keeping it.
bool descriptor_is_terminal(int fd);

// What an open gives instead of a descriptor.
constexpr int name_missing = -1;      // nothing to open under the name
constexpr int name_denied = -2;       // it is there, but may not be read
constexpr int open_interrupted = -3;  // a signal came while the open waited

// Opens the named file for reading exactly as named, without waiting for a
// FIFO's writer (its first read waits instead); a directory opens too, so
// that it can be told from a missing name.
int open_for_reading(const char *name);
bool is_directory(int fd);
// Moves a file's descriptor to a byte from its start (from 0), from where it
// stands (1) or from its end (2): the new place, or -1 where the descriptor
// cannot be moved (a pipe, a terminal) or the place is outside the file.
long long seek_descriptor(int fd, long long offset, int from);
// The size of the file on the descriptor, or -1 when it is no file.
long long file_size(int fd);
// Whether anything at all stands under the name, readable or not.
bool name_stands(const char *name);
// Whether the name, its links followed, is the file open on the descriptor.
bool same_file(int fd, const char *name);
// What stands under a name, a link not followed: nothing, a regular file, a
// link (on Windows, any reparse point), or anything else (a directory, a
// FIFO, a socket, a device).
enum class NameKind { none, file, link, other };
NameKind look_at_name(const char *name);
// Opens the named file for reading and writing, a link followed, creating
// it; what is there is kept until truncate_file. name_missing when it cannot
// be opened.
int create_file(const char *name);
// Whether two descriptors are open on one file.
bool same_open_file(int a, int b);
// Empties the file open on the descriptor (nothing, for what cannot be
// emptied: a device).
void truncate_file(int fd);
// A file made beside the one named, to take its place once whole: a new
// file in the same directory, under a name of its own, with the mode any new
// file gets. One at a time; name_missing when it cannot be made.
int create_beside(const char *name);
// Puts the file made beside in place of the one named, whatever stood there,
// in one step: a reader of the name finds the old file or the new, never
// part of one. Whether it was put there; the file beside is gone either way.
bool put_beside_in_place();
// Removes the file made beside, if there is one; safe in a signal handler,
// so that a fault leaves none behind either.
void remove_beside();
// Whether every byte written to the file on the descriptor is kept (the
// disk has it, or tells of no failure).
bool keep_written(int fd);

// The size of the terminal on the descriptor, in columns and lines; false
// when it is no terminal or does not tell.
bool terminal_size(int fd, int &columns, int &lines);
// The size of the terminal the user sits at (the process's controlling
// terminal; on Windows, its console), whatever the standard descriptors are
// joined to; false when there is none or it does not tell.
bool controlling_terminal_size(int &columns, int &lines);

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
