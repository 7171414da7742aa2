#include "system/terminal.h"

#include "system/terminal_sequences.h"
#include "system/system.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <libintl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static volatile std::sig_atomic_t pending_break = 0;
// The terminal was resized, or the run stopped and went on: the picture is
// drawn again at the next wait.
static volatile std::sig_atomic_t refresh_requested = 0;
static struct termios keyboard_mode_before;
static volatile std::sig_atomic_t keyboard_mode_changed = 0;
// The fault handler reads these two, so they stay here rather than in a
// record the run could replace.
static bool keyboard_was_terminal = false;
static bool screen_was_terminal = false;
// What the screen does around a stop (on_stop).
static void (*stop_leave)() = nullptr;
static void (*stop_come_back)() = nullptr;

// Every signal whose default would end the process is a break: the run ends
// with the terminal put back, the recording ended, and then by the signal.
// A closed pipe on the screen is one too. A stop (Ctrl-Z) is caught with
// them, to hand the terminal back until the run goes on. The real-time
// signals, which also end a process by default, are added when the set is
// made.
static const int break_signals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
                                    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                    SIGSTKFLT,
#endif
                                    SIGTSTP};
// Faults cannot be taken later as a break: the faulting step would come
// again. The terminal is put back at once and the fault takes its course.
static const int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

static sigset_t break_set;
// The break signals and the resize: a wait ends for each of them.
static sigset_t wait_set;

static void note_break(int signal_number)
{
    int saved_errno = errno;
    pending_break = signal_number;
    errno = saved_errno;
}

static void note_resize(int)
{
    refresh_requested = 1;
}

static void put_back_at_fault(int signal_number)
{
    // Only calls that may be made in a signal handler.
    if (screen_was_terminal) {
        (void)!write(STDOUT_FILENO, terminal_show_cursor, terminal_cursor_sequence_length);
        (void)!write(STDOUT_FILENO, terminal_autowrap_on, sizeof terminal_autowrap_on - 1);
    }
    if (keyboard_mode_changed)
        tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_mode_before);
    remove_beside();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

static void catch_signal(int signal_number, void (*handler)(int))
{
    struct sigaction action;
    struct sigaction before;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait, a read, a write or an open returns at once to
    // take it.
    action.sa_flags = 0;
    // A signal ignored by whoever started the run stays ignored: put back
    // at once (one call a signal otherwise; the start-up counts them).
    if (sigaction(signal_number, &action, &before) == 0 && before.sa_handler == SIG_IGN)
        sigaction(signal_number, &before, nullptr);
}

void catch_breaks()
{
    sigemptyset(&break_set);
    for (int signal_number : break_signals)
        sigaddset(&break_set, signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        sigaddset(&break_set, signal_number);
    wait_set = break_set;
    sigaddset(&wait_set, SIGWINCH);
    // Held back while the handlers go in: one that comes for a signal found
    // ignored is dropped when the ignoring is put back.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &wait_set, &before);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&break_set, signal_number) == 1)
            catch_signal(signal_number, note_break);
    }
    for (int signal_number : fault_signals)
        catch_signal(signal_number, put_back_at_fault);
    catch_signal(SIGWINCH, note_resize);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

static void remove_beside_and_end(int signal_number)
{
    // Only calls that may be made in a signal handler; the signal, blocked
    // until the handler returns, then takes its default course.
    remove_beside();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void remove_beside_at_break()
{
    for (int signal_number : break_signals) {
        // A stop only stops: the file is still to be finished.
        if (signal_number != SIGTSTP)
            catch_signal(signal_number, remove_beside_and_end);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        catch_signal(signal_number, remove_beside_and_end);
    for (int signal_number : fault_signals)
        catch_signal(signal_number, remove_beside_and_end);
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
        keyboard_mode_changed = 1;
}

static bool codeset_is_one_of(const char *codeset, const char *const *names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (codeset && strcasecmp(codeset, names[i]) == 0)
            return true;
    }
    return false;
}

static TerminalEncoding locale_encoding()
{
    std::setlocale(LC_CTYPE, "");
    const char *codeset = nl_langinfo(CODESET);
    static const char *const utf8_names[] = {"UTF-8", "UTF8"};
    static const char *const shift_jis_names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS",    "CP932",
                                                  "WINDOWS-31J", "MS_KANJI", "CSSHIFTJIS"};
    if (codeset_is_one_of(codeset, utf8_names, sizeof utf8_names / sizeof utf8_names[0]))
        return TerminalEncoding::utf8;
    if (codeset_is_one_of(codeset, shift_jis_names, sizeof shift_jis_names / sizeof shift_jis_names[0]))
        return TerminalEncoding::shift_jis;
    return TerminalEncoding::eight_bit;
}

bool names_in_shift_jis()
{
    // The locale is looked at once, and only for a run that names a file.
    static int shift_jis = -1;
    if (shift_jis < 0)
        shift_jis = locale_encoding() == TerminalEncoding::shift_jis ? 1 : 0;
    return shift_jis == 1;
}

// The catalog of translations, shared by the commands: found beside the
// program, where the build puts it (<folder>/locale) or where it is
// installed (<folder>/../share/locale), so that both run without a setting.
static const char text_domain[] = "kiroman";
static bool translating = false;

static void find_translations(TerminalEncoding encoding)
{
    if (translating)
        return;
    std::setlocale(LC_MESSAGES, "");
    // The Japanese texts in UTF-8 hold bytes 0x80..0x9F, which the terminal
    // of an eight-bit locale takes as C1 controls ("せ" ends in 0x9B, CSI):
    // it is shown the English ones. gettext looks at LANGUAGE only in a
    // locale other than C.
    if (encoding == TerminalEncoding::eight_bit && std::setlocale(LC_MESSAGES, "C.UTF-8"))
        setenv("LANGUAGE", "en", 1);
    char program[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0)
        return;
    program[n] = '\0';
    char *slash = std::strrchr(program, '/');
    if (!slash)
        return;
    *slash = '\0';
    static const char *const beside[] = {"/locale", "/../share/locale"};
    for (const char *where : beside) {
        char folder[PATH_MAX + 32];
        std::snprintf(folder, sizeof folder, "%s%s", program, where);
        // A folder: beside /usr/bin/kiroman, /usr/bin/locale is a program.
        struct stat info;
        if (stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) {
            bindtextdomain(text_domain, folder);
            bind_textdomain_codeset(text_domain, "UTF-8");
            translating = true;
            return;
        }
    }
}

const char *in_users_language(const char *text)
{
    return translating ? dgettext(text_domain, text) : text;
}

TerminalFound take_over_terminal()
{
    claim_standard_descriptors();
    catch_breaks();
    TerminalFound found;
    const bool screen_is_terminal = isatty(STDOUT_FILENO);
    const bool errors_to_terminal = isatty(STDERR_FILENO);
    const bool keyboard_is_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &keyboard_mode_before) == 0;
    screen_was_terminal = screen_is_terminal;
    // Only a terminal needs the locale. Loading it (the alias file, the
    // character tables, the converter cache) would take a run into a file or
    // a pipe a tenth of its start-up and 0.4 MiB of memory.
    const TerminalEncoding encoding = screen_is_terminal || keyboard_is_terminal || errors_to_terminal
                                          ? locale_encoding()
                                          : TerminalEncoding::utf8;
    const bool shift_jis = encoding == TerminalEncoding::shift_jis;
    found.screen = screen_is_terminal;
    found.encoding = encoding;
    found.errors = errors_to_terminal;
    found.errors_in_utf8 = !shift_jis;
    if (screen_is_terminal || errors_to_terminal)
        find_translations(encoding);
    if (keyboard_is_terminal) {
        keyboard_was_terminal = true;
        enter_key_mode();
        found.keys = shift_jis ? KeyBytes::shift_jis_terminal : KeyBytes::utf8_terminal;
    }
    return found;
}

TerminalFound look_at_message_terminal(int fd)
{
    claim_standard_descriptors();
    TerminalFound found;
    if (isatty(fd)) {
        found.screen = true;
        found.encoding = locale_encoding();
        find_translations(found.encoding);
    }
    return found;
}

void on_stop(void (*leave)(), void (*come_back)())
{
    stop_leave = leave;
    stop_come_back = come_back;
}

TerminalEncoding look_at_message_locale()
{
    const TerminalEncoding encoding = locale_encoding();
    find_translations(encoding);
    return encoding;
}

void restore_terminal()
{
    if (!keyboard_mode_changed)
        return;
    keyboard_mode_changed = 0;
    // Keys typed for the run and not taken by it do not reach the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_mode_before);
}

// Waits with the break signals let through only inside ppoll, so that one
// that comes just before the wait is not missed. True when the wait ended
// with what it waited for, and no break has come.
static bool await(struct pollfd *fds, nfds_t count, const struct timespec *timeout, sigset_t &before)
{
    sigprocmask(SIG_BLOCK, &wait_set, &before);
    return pending_break == 0 && ppoll(fds, count, timeout, &before) > 0 && pending_break == 0;
}

static void await(struct pollfd *fds, nfds_t count, const struct timespec *timeout)
{
    sigset_t before;
    await(fds, count, timeout, before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool await_input_or_break(int fd, long wait_limit)
{
    sigset_t before;
    struct pollfd input = {fd, POLLIN, 0};
    struct timespec limit = {wait_limit / 1000, (wait_limit % 1000) * 1000000L};
    bool ready = await(&input, 1, wait_limit < 0 ? nullptr : &limit, before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

void await_time_or_break(long milliseconds)
{
    struct timespec timeout = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    await(nullptr, 0, &timeout);
}

// The read or the write happens while the break signals are still held
// back: the wait said it would not wait, and a break that comes meanwhile is
// taken right after.
long read_or_break(int fd, void *buffer, std::size_t size)
{
    sigset_t before;
    struct pollfd input = {fd, POLLIN, 0};
    long n = descriptor_interrupted;
    if (await(&input, 1, nullptr, before))
        n = read_descriptor(fd, buffer, size);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return n;
}

// A write to a terminal waits in the system until the terminal has taken
// the whole piece, and a break held back cannot end that wait: a terminal
// that nobody reads, or one paused (XOFF), would keep the run for ever.
// So a terminal is written through a description of its own that never
// waits (O_NONBLOCK; the description the shell shares stays as it is), and
// the only wait is the poll, where a break ends it. One for the screen and
// one for the error stream, where they are not the same terminal.
namespace {
struct TerminalTwin {
    dev_t device;
    ino_t inode;
    int fd;  // -1: not opened yet; no_twin: the terminal cannot be opened again
};
constexpr int no_twin = -2;
TerminalTwin terminal_twins[2] = {{0, 0, -1}, {0, 0, -1}};
}  // namespace

static int open_twin(int fd)
{
#ifdef TIOCGPTN
    // A pseudo-terminal's master opened again would be a new terminal.
    unsigned int number = 0;
    if (ioctl(fd, TIOCGPTN, &number) == 0)
        return no_twin;
#endif
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int twin = open(path, flags);
    char name[PATH_MAX];
    if (twin < 0 && ttyname_r(fd, name, sizeof name) == 0)
        twin = open(name, flags);
    return twin < 0 ? no_twin : twin;
}

// The terminal's own description that never waits, or no_twin (no
// terminal, or one that cannot be opened again).
static int never_waiting_twin(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return no_twin;
    for (const TerminalTwin &twin : terminal_twins) {
        if (twin.fd != -1 && twin.device == info.st_dev && twin.inode == info.st_ino)
            return twin.fd;
    }
    for (TerminalTwin &twin : terminal_twins) {
        if (twin.fd == -1) {
            twin = {info.st_dev, info.st_ino, isatty(fd) ? open_twin(fd) : no_twin};
            return twin.fd;
        }
    }
    return no_twin;
}

// A terminal that has room, but not for the next character as it writes it
// (a line feed that becomes CR LF), takes the piece again after this long.
constexpr long terminal_full_pause = 10;

long write_or_break(int fd, const void *bytes, std::size_t size, long wait_limit)
{
    const int twin = never_waiting_twin(fd);
    // No more than a pipe takes at once once it is writable, so that the
    // write itself never waits.
    const std::size_t piece = size < PIPE_BUF ? size : PIPE_BUF;
    const long started = milliseconds_now();
    for (;;) {
        long left = wait_limit;
        if (wait_limit >= 0) {
            left = wait_limit - (milliseconds_now() - started);
            left = left < 0 ? 0 : left;
        }
        sigset_t before;
        struct pollfd output = {fd, POLLOUT, 0};
        struct timespec limit = {left / 1000, (left % 1000) * 1000000L};
        long n = descriptor_interrupted;
        bool no_room = false;
        if (await(&output, 1, left < 0 ? nullptr : &limit, before)) {
            if (twin >= 0) {
                // The breaks are held back: the write neither waits nor is
                // interrupted.
                const ssize_t written = write(twin, bytes, piece);
                no_room = written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                n = written > 0 ? static_cast<long>(written) : -1;
            } else {
                // Without a description of its own, the write waits where a
                // break still ends it (not one that comes just before it).
                sigprocmask(SIG_SETMASK, &before, nullptr);
                n = write_descriptor(fd, bytes, piece);
            }
        } else if (wait_limit >= 0 && pending_break == 0) {
            n = -1;  // it would not take the bytes in time
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (!no_room)
            return n;
        if (wait_limit >= 0 && milliseconds_now() - started >= wait_limit)
            return -1;
        await_time_or_break(terminal_full_pause);
        if (pending_break != 0)
            return descriptor_interrupted;
    }
}

bool is_keyboard_terminal(int fd)
{
    if (!keyboard_was_terminal || !isatty(fd))
        return false;
    struct stat keyboard;
    struct stat source;
    if (fstat(STDIN_FILENO, &keyboard) == 0 && fstat(fd, &source) == 0 && keyboard.st_rdev == source.st_rdev)
        return true;
    // /dev/tty is a device of its own that stands for the session's
    // terminal: both are that terminal when both belong to this session.
    const pid_t session = getsid(0);
    return session != -1 && tcgetsid(fd) == session && tcgetsid(STDIN_FILENO) == session;
}

long read_typed_or_break(int fd, void *buffer, std::size_t size)
{
    // The key mode would give Enter as a CR, which text mode drops, and show
    // nothing of what is typed. A stop in the middle puts the key mode back
    // when the run goes on; the read that follows sets the line mode again.
    const bool key_mode = keyboard_mode_changed != 0;
    if (key_mode)
        tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_mode_before);
    long n = read_or_break(fd, buffer, size);
    if (key_mode)
        enter_key_mode();
    return n;
}

// Hands the terminal back and stops the process (after Ctrl-Z); when it is
// continued, the keyboard's mode is set again.
static void stop_until_continued()
{
    restore_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    // Going on again (after SIGCONT).
    catch_signal(SIGTSTP, note_break);
    if (keyboard_was_terminal)
        enter_key_mode();
}

bool break_came()
{
    // A stop is no break: the run goes on where it was once it is continued.
    while (pending_break == SIGTSTP) {
        pending_break = 0;
        if (stop_leave)
            stop_leave();
        stop_until_continued();
        refresh_requested = 1;
        if (stop_come_back)
            stop_come_back();
    }
    return pending_break != 0;
}

int take_pending_break()
{
    if (!break_came())
        return 0;
    int signal_number = pending_break;
    pending_break = 0;
    return signal_number;
}

bool take_refresh_request()
{
    bool requested = refresh_requested != 0;
    refresh_requested = 0;
    return requested;
}

int take_last_break()
{
    sigprocmask(SIG_BLOCK, &break_set, nullptr);
    int signal_number = pending_break;
    pending_break = 0;
    // A stop has nothing left to stop.
    return signal_number == SIGTSTP ? 0 : signal_number;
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
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    // Only if the signal did not end the process after all.
    // cppcheck-suppress unreachableCode
    _exit(128 + signal_number);
}
