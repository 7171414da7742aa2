#include "console/seams.h"

#include "system/system.h"
#include "system/terminal.h"

// At namespace scope, each made when the program is loaded: a constructor
// run at start-up would bring in the C++ runtime library.
static SystemFiles system_files;
static SystemClock system_clock;
static DescriptorKeys standard_keys{standard_input};
static SystemWindow system_window;

Seams seams = {&system_files, &system_clock, &standard_keys, &system_window};

Seams system_seams()
{
    return {&system_files, &system_clock, &standard_keys, &system_window};
}

int SystemFiles::open_for_reading(const char *name)
{
    return ::open_for_reading(name);
}

NameKind SystemFiles::look(const char *name)
{
    return look_at_name(name);
}

bool SystemFiles::is_source(int source_fd, const char *name, int made)
{
    return made >= 0 ? same_open_file(source_fd, made) : same_file(source_fd, name);
}

Files::Made SystemFiles::create(const char *name, bool in_place)
{
    return {in_place ? create_file(name) : create_beside(name), !in_place};
}

long SystemClock::now()
{
    return milliseconds_now();
}

void SystemClock::sleep(long milliseconds)
{
    await_time_or_break(milliseconds);
}

bool DescriptorKeys::await_byte(long wait_limit)
{
    return await_input_or_break(fd, wait_limit);
}

int DescriptorKeys::read_byte()
{
    return read_keyboard_byte(fd);
}

bool SystemWindow::size(int fd, int &columns, int &lines)
{
    return terminal_size(fd, columns, lines);
}

// The system keeps no copy of the picture: the terminal shows it.
void SystemWindow::flushed(const TerminalView &) {}
