// A run's outside world in memory, for the unit tests and the fuzz targets:
// anonymous files stand in for the screen, the keyboard and the files, and
// the end of the run, which the run returns, puts the console back as the
// end of the process would, without ending it.
#pragma once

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

// Sets the console's run-long state afresh: the screen and the keyboard on
// the descriptors, no recording, no break pending, no break step, and the
// pauses written into pause_log instead of slept.
void reset_console(int screen_fd, int keyboard_fd, std::vector<long> *pause_log);
// The real screen and keyboard again, and no traps.
void release_console();

// What the process would end with for a run's outcome (its status, and the
// signal of a break that ended it, or 0), once the console is put back as
// the process's end puts it: the status, or 128 + the signal of a break
// (one that came with the last writes included).
int status_at_end(int status, int break_signal);

// Stops the process with a message when a support step fails.
void require(bool holds, const char *property);
