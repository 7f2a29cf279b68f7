#include "platform/file_system.h"

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include "platform/windows_unicode.h"

#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

namespace {

file_facts no_file()
{
    return file_facts{false, false, false, 0};
}

#ifdef _WIN32
}  // namespace

// By path, Windows' own attribute call: the runtime's stat refuses a path
// with the "\\?\" prefix of a long path, as it refuses wildcards.
file_facts look_up_file(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(wide_path(path), GetFileExInfoStandard, &attributes))
        return no_file();
    bool directory = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool device = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0;
    std::int64_t size = (static_cast<std::int64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    return file_facts{true, !directory && !device, directory, size};
}

// An open file: the 64-bit form, so a file of 2 GiB and more shows its size.
file_facts look_up_open_file(std::FILE* file)
{
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0)
        return no_file();
    bool regular = (status.st_mode & _S_IFMT) == _S_IFREG;
    bool directory = (status.st_mode & _S_IFMT) == _S_IFDIR;
    return file_facts{true, regular, directory, static_cast<std::int64_t>(status.st_size)};
}
#else
file_facts facts_of(int status_result, const struct stat& status)
{
    if (status_result != 0)
        return no_file();
    bool regular = S_ISREG(status.st_mode);
    bool directory = S_ISDIR(status.st_mode);
    return file_facts{true, regular, directory, static_cast<std::int64_t>(status.st_size)};
}

}  // namespace

file_facts look_up_file(const char* path)
{
    struct stat status {};
    int result = stat(path, &status);
    return facts_of(result, status);
}

file_facts look_up_open_file(std::FILE* file)
{
    struct stat status {};
    int result = fstat(fileno(file), &status);
    return facts_of(result, status);
}
#endif

std::FILE* open_file(const char* path, const char* mode)
{
#ifdef _WIN32
    constexpr int longest_mode = 7;
    wchar_t wide_mode[longest_mode + 1] = {};
    for (int index = 0; index < longest_mode && mode[index] != '\0'; ++index)
        wide_mode[index] = static_cast<wchar_t>(mode[index]);
    return _wfopen(wide_path(path), wide_mode);
#else
    return std::fopen(path, mode);
#endif
}

bool cut_file(const char* path, std::int64_t length)
{
#ifdef _WIN32
    int descriptor = _wopen(wide_path(path), _O_WRONLY | _O_BINARY);
    if (descriptor < 0)
        return false;
    bool cut = _chsize_s(descriptor, length) == 0;
    return _close(descriptor) == 0 && cut;
#else
    return truncate(path, static_cast<off_t>(length)) == 0;
#endif
}

#ifdef _WIN32
namespace {
// The file a path names, through a symbolic link when it is one: the name
// the system itself gives the file once it is open.
wchar_t named[32768];

const wchar_t* file_named_by(const char* path)
{
    HANDLE file = CreateFileW(wide_path(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return wide_path(path);
    DWORD length = GetFinalPathNameByHandleW(file, named, sizeof named / sizeof named[0], FILE_NAME_NORMALIZED);
    CloseHandle(file);
    return length > 0 && length < sizeof named / sizeof named[0] ? named : wide_path(path);
}
}  // namespace
#endif

bool remove_regular_file(const char* path)
{
    if (!look_up_file(path).regular)
        return false;
#ifdef _WIN32
    // Through a symbolic link, the file it names is what was written.
    return _wremove(file_named_by(path)) == 0;
#else
    // Through a symbolic link, the file it names is what was written.
    char named[PATH_MAX];
    const char* file = realpath(path, named) != nullptr ? named : path;
    return std::remove(file) == 0;
#endif
}

bool is_closed_pipe(int error_number)
{
#ifdef _WIN32
    // The C runtime reports a write to a closed pipe as EINVAL; the system's
    // own error says what it was. Any other error number is no closed pipe,
    // whatever system call failed last.
    if (error_number == EINVAL) {
        DWORD system_error = GetLastError();
        return system_error == ERROR_BROKEN_PIPE || system_error == ERROR_NO_DATA ||
               system_error == ERROR_PIPE_NOT_CONNECTED;
    }
#endif
    return error_number == EPIPE;
}
