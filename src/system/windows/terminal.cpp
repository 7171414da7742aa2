#include "system/terminal.h"

#include "system/system.h"

#include <conio.h>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The system's texts are in code page 932, the console's own on Japanese
// systems; the run sets it for the console wherever it runs.
constexpr UINT japanese_code_page = 932;

static volatile LONG pending_break = 0;
static HANDLE break_event = nullptr;  // set with the flag, so that a wait ends at once
// The run's own thread, whose read or write a break cancels: the console's
// events come on a thread of their own.
static HANDLE run_thread = nullptr;

static HANDLE screen_console = nullptr;
static DWORD screen_mode_before = 0;
static bool screen_mode_changed = false;
static UINT screen_code_page_before = 0;
static bool screen_code_page_changed = false;
static HANDLE keyboard_console = nullptr;
static DWORD keyboard_mode_before = 0;
static bool keyboard_mode_changed = false;
static UINT keyboard_code_page_before = 0;
static bool keyboard_code_page_changed = false;

static HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

static bool is_console(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

static HANDLE the_break_event()
{
    if (!break_event)
        break_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return break_event;
}

static void note_break(int break_number)
{
    InterlockedExchange(&pending_break, break_number);
    SetEvent(the_break_event());
    // A read or a write that waits on another process ends now.
    if (run_thread)
        CancelSynchronousIo(run_thread);
}

// Runs on a thread of its own, so it only notes the break: the run takes it
// at its next drawing, pause or key wait, as it takes a signal elsewhere.
static BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        note_break(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        note_break(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        note_break(SIGTERM);
        // The process is ended as soon as this returns: the run ends it
        // first, with the recording closed, or the system does after its
        // grace period.
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

void catch_breaks()
{
    // The run's thread is the first that catches them: a break cancels its
    // read or write.
    if (!run_thread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &run_thread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    the_break_event();
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

// For a command that catches no break: the file beside goes, and the
// system's own handler ends the process as it would have.
static BOOL WINAPI remove_beside_at_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT)
        remove_beside();
    return FALSE;
}

void remove_beside_at_break()
{
    SetConsoleCtrlHandler(remove_beside_at_console_event, TRUE);
}

// A console screen reads the escape sequences and the system's texts once
// the modes and code page are set; a file or a pipe gets the bytes as they are.
static void set_up_screen(int fd, TerminalFound &found)
{
    HANDLE screen = handle_of(fd);
    if (GetConsoleMode(screen, &screen_mode_before)) {
        screen_console = screen;
        // The escape sequences are the console's own once this is on.
        screen_mode_changed = SetConsoleMode(screen, screen_mode_before | ENABLE_PROCESSED_OUTPUT |
                                                         ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        screen_code_page_before = GetConsoleOutputCP();
        // In code page 932 the console reads 0x81..0x9F as lead bytes; in
        // UTF-8 a C1 control comes as two bytes.
        TerminalEncoding encoding = TerminalEncoding::shift_jis;
        screen_code_page_changed = SetConsoleOutputCP(japanese_code_page) != 0;
        if (!screen_code_page_changed) {
            // Without the code page the messages can still be read in UTF-8.
            screen_code_page_changed = SetConsoleOutputCP(CP_UTF8) != 0;
            if (screen_code_page_changed)
                encoding = TerminalEncoding::utf8;
        }
        found.screen = true;
        found.encoding = encoding;
    }
}

TerminalFound take_over_terminal()
{
    TerminalFound found;
    claim_standard_descriptors();
    _setmode(standard_input, _O_BINARY);
    _setmode(standard_output, _O_BINARY);
    catch_breaks();

    set_up_screen(standard_output, found);

    HANDLE keyboard = handle_of(standard_input);
    if (GetConsoleMode(keyboard, &keyboard_mode_before)) {
        keyboard_console = keyboard;
        // _getch takes keys one at a time, without echo, in any mode; with
        // line editing off no console holds them back until Enter either.
        // Processed input stays as it was, so that Ctrl-C still breaks.
        keyboard_mode_changed =
            SetConsoleMode(keyboard, keyboard_mode_before & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) != 0;
        // Kana keys come as their single byte.
        keyboard_code_page_before = GetConsoleCP();
        keyboard_code_page_changed = SetConsoleCP(japanese_code_page) != 0;
        found.keys = KeyBytes::console;
    }
    return found;
}

TerminalFound look_at_message_terminal(int fd)
{
    TerminalFound found;
    claim_standard_descriptors();
    // The command's data passes as bytes: the streams above do their own
    // text mode, and a picture read from standard input is no text.
    _setmode(standard_input, _O_BINARY);
    _setmode(standard_output, _O_BINARY);
    _setmode(fd, _O_BINARY);
    set_up_screen(fd, found);
    return found;
}

// A console has no stop.
void on_stop(void (*)(), void (*)())
{
}

bool names_in_shift_jis()
{
    return true;
}

// Code page 932 is the system's own encoding: a file or a pipe is given it
// as the console is.
TerminalEncoding look_at_message_locale()
{
    return TerminalEncoding::shift_jis;
}

// The console is shown the system's texts in Japanese only.
const char *in_users_language(const char *text)
{
    return text;
}

void restore_terminal()
{
    if (screen_mode_changed) {
        screen_mode_changed = false;
        SetConsoleMode(screen_console, screen_mode_before);
    }
    if (screen_code_page_changed) {
        screen_code_page_changed = false;
        SetConsoleOutputCP(screen_code_page_before);
    }
    if (keyboard_mode_changed) {
        keyboard_mode_changed = false;
        // Keys typed for the run and not taken by it do not reach the shell.
        FlushConsoleInputBuffer(keyboard_console);
        SetConsoleMode(keyboard_console, keyboard_mode_before);
    }
    if (keyboard_code_page_changed) {
        keyboard_code_page_changed = false;
        SetConsoleCP(keyboard_code_page_before);
    }
}

// A key let go, the mouse or the focus leave events that no key wait takes
// but that keep the console's handle signalled: the ones before the first
// key press are dropped. True when all that was looked at went.
static bool drop_events_before_a_key(HANDLE console)
{
    INPUT_RECORD events[16];
    DWORD count = 0;
    if (!PeekConsoleInputA(console, events, 16, &count))
        return false;
    DWORD leading = 0;
    while (leading < count && !(events[leading].EventType == KEY_EVENT && events[leading].Event.KeyEvent.bKeyDown))
        ++leading;
    DWORD dropped = 0;
    if (leading > 0 && !ReadConsoleInputA(console, events, leading, &dropped))
        return false;
    return dropped == count;
}

// The milliseconds left until the deadline (INFINITE without one).
static DWORD left_until(ULONGLONG deadline)
{
    if (deadline == 0)
        return INFINITE;
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

static bool await_key_or_break(HANDLE console, ULONGLONG deadline)
{
    HANDLE either[2] = {console, the_break_event()};
    while (pending_break == 0 && !_kbhit()) {
        DWORD left = left_until(deadline);
        if (left == 0)
            return false;
        if (drop_events_before_a_key(console))
            WaitForMultipleObjects(2, either, FALSE, left);
        else
            // A key is down that gives no byte (a shift key held): look
            // again shortly.
            WaitForSingleObject(either[1], left < 20 ? left : 20);
    }
    return pending_break == 0;
}

static bool await_pipe_or_break(HANDLE pipe, ULONGLONG deadline)
{
    while (pending_break == 0) {
        DWORD available = 0;
        // Bytes, the end (a broken pipe) or a pipe that cannot be looked
        // into: the read tells which, waiting if it must.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return true;
        DWORD left = left_until(deadline);
        if (left == 0)
            return false;
        WaitForSingleObject(the_break_event(), left < 20 ? left : 20);
    }
    return false;
}

bool await_input_or_break(int fd, long wait_limit)
{
    ULONGLONG deadline = wait_limit < 0 ? 0 : GetTickCount64() + static_cast<ULONGLONG>(wait_limit) + 1;
    HANDLE input = handle_of(fd);
    if (is_console(input))
        return await_key_or_break(input, deadline);
    if (GetFileType(input) == FILE_TYPE_PIPE)
        return await_pipe_or_break(input, deadline);
    // A file has its next byte, or its end, at once.
    return pending_break == 0;
}

long read_or_break(int fd, void *buffer, std::size_t size)
{
    await_input_or_break(fd, -1);
    if (pending_break != 0)
        return descriptor_interrupted;
    long n = read_descriptor(fd, buffer, size);
    return n < 0 && pending_break != 0 ? descriptor_interrupted : n;
}

// The console's keyboard is read through its own input events, never as a
// source: a source is a file or a pipe.
bool is_keyboard_terminal(int)
{
    return false;
}

long read_typed_or_break(int fd, void *buffer, std::size_t size)
{
    return read_or_break(fd, buffer, size);
}

long write_or_break(int fd, const void *bytes, std::size_t size, long)
{
    // A write that waits is cancelled by the break (note_break).
    if (pending_break != 0)
        return descriptor_interrupted;
    long n = write_descriptor(fd, bytes, size);
    return n < 0 && pending_break != 0 ? descriptor_interrupted : n;
}

void await_time_or_break(long milliseconds)
{
    if (pending_break == 0)
        WaitForSingleObject(the_break_event(), static_cast<DWORD>(milliseconds));
}

int read_keyboard_byte(int fd)
{
    if (is_console(handle_of(fd)))
        return _kbhit() ? (_getch() & 0xFF) : keyboard_not_ready;
    unsigned char byte;
    return _read(fd, &byte, 1) == 1 ? byte : -1;
}

bool break_came()
{
    return pending_break != 0;
}

int take_pending_break()
{
    ResetEvent(the_break_event());
    return static_cast<int>(InterlockedExchange(&pending_break, 0));
}

// The console tells of no resize the way a signal would: its size is looked
// at again at every wait.
static int last_columns = 0;
static int last_lines = 0;

bool take_refresh_request()
{
    int columns = 0;
    int lines = 0;
    if (!terminal_size(standard_output, columns, lines) || (columns == last_columns && lines == last_lines))
        return false;
    bool resized = last_columns != 0;
    last_columns = columns;
    last_lines = lines;
    return resized;
}

int take_last_break()
{
    return static_cast<int>(InterlockedExchange(&pending_break, 0));
}

void end_by_break(int)
{
    // The status of a process that Ctrl-C ended.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
