#include "console/terminal.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/system.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

static volatile std::sig_atomic_t pending_break = 0;
static struct termios keyboard_mode_before;
static bool keyboard_mode_changed = false;
static bool keyboard_was_terminal = false;

// A closed pipe on the screen ends the run as a break does, so the keyboard
// is put back; a stop (Ctrl-Z) hands the terminal back until the run goes on.
static const int break_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP};

static void note_break(int signal_number)
{
    int saved_errno = errno;
    pending_break = signal_number;
    errno = saved_errno;
}

static void catch_signal(int signal_number)
{
    struct sigaction action;
    // A signal ignored by whoever started the run stays ignored.
    if (sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        return;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = note_break;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a key wait or a pause returns at once to take it.
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

static void enter_key_mode()
{
    struct termios raw = keyboard_mode_before;
    // IEXTEN off too, so that no key is taken for line editing.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    // Enter arrives as 13, as the keyboard gives it.
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed ahead stay for later pauses.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
        keyboard_mode_changed = true;
}

static bool locale_is_shift_jis()
{
    std::setlocale(LC_CTYPE, "");
    const char *codeset = nl_langinfo(CODESET);
    const char *shift_jis_names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI", "CSSHIFTJIS"};
    for (const char *name : shift_jis_names) {
        if (codeset && strcasecmp(codeset, name) == 0)
            return true;
    }
    return false;
}

void open_terminal()
{
    for (int signal_number : break_signals)
        catch_signal(signal_number);
    const bool screen_is_terminal = isatty(STDOUT_FILENO);
    const bool keyboard_is_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &keyboard_mode_before) == 0;
    // Only a terminal needs the locale. Loading it (the alias file, the
    // character tables, the converter cache) would take a run into a file or
    // a pipe a tenth of its start-up and 0.4 MiB of memory.
    const bool shift_jis = (screen_is_terminal || keyboard_is_terminal) && locale_is_shift_jis();
    if (screen_is_terminal)
        show_screen_as_terminal(!shift_jis);
    if (keyboard_is_terminal) {
        keyboard_was_terminal = true;
        enter_key_mode();
        decode_kana_keys(!shift_jis);
    }
}

void open_message_screen(int fd)
{
    attach_screen(fd);
    if (isatty(fd))
        show_screen_as_terminal(!locale_is_shift_jis());
}

void restore_terminal()
{
    if (!keyboard_mode_changed)
        return;
    keyboard_mode_changed = false;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_mode_before);
}

// Runs the wait with the break signals let through only inside ppoll.
static void await(struct pollfd *fds, nfds_t count, const struct timespec *timeout)
{
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    for (int signal_number : break_signals)
        sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, &before);
    if (pending_break == 0)
        ppoll(fds, count, timeout, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void await_input_or_break(int fd)
{
    struct pollfd input = {fd, POLLIN, 0};
    await(&input, 1, nullptr);
}

void await_time_or_break(long milliseconds)
{
    struct timespec timeout = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    await(nullptr, 0, &timeout);
}

// Hands the terminal back and stops the process (after Ctrl-Z); when it is
// continued, the keyboard's mode is set again.
static void stop_until_continued()
{
    restore_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    // Going on again (after SIGCONT).
    catch_signal(SIGTSTP);
    if (keyboard_was_terminal)
        enter_key_mode();
}

int take_pending_break()
{
    int signal_number = pending_break;
    pending_break = 0;
    if (signal_number != SIGTSTP)
        return signal_number;
    // A stop is no break: the run goes on where it was once it is continued.
    leave_screen_for_stop();
    stop_until_continued();
    return_to_screen();
    return take_pending_break();
}

void raise_break_for_test(int signal_number)
{
    note_break(signal_number);
}

int read_keyboard_byte(int fd)
{
    unsigned char byte;
    ssize_t n = read(fd, &byte, 1);
    if (n == 1)
        return byte;
    if (n < 0 && errno == EINTR)
        return keyboard_not_ready;
    return -1;
}

void end_by_break(int signal_number)
{
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    // Only if the signal did not end the process after all.
    // cppcheck-suppress unreachableCode
    _exit(128 + signal_number);
}
