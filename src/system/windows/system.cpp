#include "system/system.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Every descriptor is in binary mode: the streams above do their own
// text-mode conversion, and it must happen once.

void claim_standard_descriptors()
{
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        if (_get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2)
            continue;
        int null = _open("NUL", _O_RDONLY | _O_BINARY);
        if (null >= 0 && null != fd) {
            _dup2(null, fd);
            _close(null);
        }
    }
}

long read_descriptor(int fd, void *buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned int>(size));
}

long write_descriptor(int fd, const void *bytes, std::size_t size)
{
    int n = _write(fd, bytes, static_cast<unsigned int>(size));
    return n > 0 ? n : -1;
}

bool descriptor_may_wait(int fd)
{
    DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

bool descriptor_is_terminal(int fd)
{
    // The null device is a character device too, but no console.
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

void pass_bytes_unchanged(int fd)
{
    _setmode(fd, _O_BINARY);
}

bool close_descriptor(int fd)
{
    return _close(fd) == 0;
}

static int descriptor_of(HANDLE handle, int flags)
{
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return -1;
    }
    _setmode(fd, _O_BINARY);
    return fd;
}

// Names go to the ANSI functions, in the code page the command line came in.
int open_for_reading(const char *name)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens a directory as well.
    HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED ? name_denied : name_missing;
    return descriptor_of(handle, _O_RDONLY);
}

bool is_directory(int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return false;  // a device or a pipe reads as data
    BY_HANDLE_FILE_INFORMATION info;
    // What cannot even be looked at cannot be read either.
    return !GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

long long seek_descriptor(int fd, long long offset, int from)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return -1;
    const int whence = from == 0 ? SEEK_SET : from == 1 ? SEEK_CUR : SEEK_END;
    return _lseeki64(fd, offset, whence);
}

long long file_size(int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size))
        return -1;
    return size.QuadPart;
}

bool name_stands(const char *name)
{
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Something may stand there and still refuse to tell its attributes (a
    // file held open without sharing, a device); only "not found" means none.
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

bool same_file(int fd, const char *name)
{
    BY_HANDLE_FILE_INFORMATION open_file;
    BY_HANDLE_FILE_INFORMATION named;
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &open_file))
        return false;
    HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool same = GetFileInformationByHandle(handle, &named) &&
                open_file.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                open_file.nFileIndexHigh == named.nFileIndexHigh && open_file.nFileIndexLow == named.nFileIndexLow;
    CloseHandle(handle);
    return same;
}

NameKind look_at_name(const char *name)
{
    const DWORD attributes = GetFileAttributesA(name);
    // Something that stands there but will not tell is asked about as a
    // file; the replacement tells its failure.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return name_stands(name) ? NameKind::file : NameKind::none;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return NameKind::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return NameKind::other;
    // A device answers to a name with any extension ("NUL.rds"): only what
    // opens as a disk file is one.
    HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return NameKind::file;  // held by another process: replaced, or its failure told, at the end
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_DISK ? NameKind::file : NameKind::other;
}

int create_file(const char *name)
{
    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return name_missing;
    return descriptor_of(handle, 0);
}

bool same_open_file(int a, int b)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(a)), &first) &&
           GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(b)), &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

void truncate_file(int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) == FILE_TYPE_DISK && SetFilePointer(handle, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        SetEndOfFile(handle);
}

// The file made beside and the one it is to replace.
static char beside_name[MAX_PATH + 32];
static char replaced_name[MAX_PATH + 32];
static bool beside_made = false;

int create_beside(const char *name)
{
    if (beside_made || std::strlen(name) >= sizeof replaced_name)
        return name_missing;
    std::strcpy(replaced_name, name);
    // The process's number sets the name apart from another run's; a file
    // left by a run killed before it could remove it is stepped over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(beside_name, sizeof beside_name, "%s.%lu.%d.tmp", name,
                                         static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof beside_name)
            return name_missing;
        // Known to a break's handler before it stands, as on POSIX.
        beside_made = true;
        // Shared for deleting, so that nothing keeps it from being moved.
        HANDLE handle = CreateFileA(beside_name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int fd = descriptor_of(handle, 0);
            if (fd < 0) {
                beside_made = false;
                DeleteFileA(beside_name);
                return name_missing;
            }
            return fd;
        }
        beside_made = false;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return name_missing;
    }
    return name_missing;
}

bool put_beside_in_place()
{
    if (!beside_made)
        return false;
    const bool put = MoveFileExA(beside_name, replaced_name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (put)
        beside_made = false;
    else
        remove_beside();
    return put;
}

void remove_beside()
{
    if (!beside_made)
        return;
    beside_made = false;
    DeleteFileA(beside_name);
}

bool keep_written(int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // A device (NUL) keeps nothing to flush.
    return GetFileType(handle) != FILE_TYPE_DISK || FlushFileBuffers(handle) != 0;
}

bool terminal_size(int fd, int &columns, int &lines)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &info))
        return false;
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    lines = info.srWindow.Bottom - info.srWindow.Top + 1;
    return columns > 0 && lines > 0;
}

bool controlling_terminal_size(int &columns, int &lines)
{
    // The console's screen, opened by its own name: the standard handles may
    // be files or pipes.
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return false;
    CONSOLE_SCREEN_BUFFER_INFO info;
    const bool told = GetConsoleScreenBufferInfo(screen, &info) != 0;
    CloseHandle(screen);
    if (!told)
        return false;
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    lines = info.srWindow.Bottom - info.srWindow.Top + 1;
    return columns > 0 && lines > 0;
}

long milliseconds_now()
{
    // Counted from the first call, so that a long is wide enough (it is 32
    // bits here) however long the machine has been up.
    static const ULONGLONG start = GetTickCount64();
    return static_cast<long>(GetTickCount64() - start);
}
