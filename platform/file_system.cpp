#include "file_system.h"

#include <sys/stat.h>

#ifdef _WIN32
#include "windows_unicode.h"

#include <fcntl.h>
#include <io.h>
#include <cwchar>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The 64-bit forms, so a file of 2 GiB and more shows its whole size.
using status_record = struct _stat64;

int status_of_path(const char* path, status_record& status)
{
    return _wstat64(wide_path(path, 0), &status);
}

int status_of_descriptor(int descriptor, status_record& status)
{
    return _fstat64(descriptor, &status);
}
#else
using status_record = struct stat;

int status_of_path(const char* path, status_record& status)
{
    return stat(path, &status);
}

int status_of_descriptor(int descriptor, status_record& status)
{
    return fstat(descriptor, &status);
}
#endif

file_facts facts_of(int status_result, const status_record& status)
{
    if (status_result != 0)
        return file_facts{false, false, false, 0};
    bool regular = (status.st_mode & S_IFMT) == S_IFREG;
    bool directory = (status.st_mode & S_IFMT) == S_IFDIR;
    return file_facts{true, regular, directory, static_cast<std::int64_t>(status.st_size)};
}

}  // namespace

std::FILE* open_file(const char* path, const char* mode)
{
#ifdef _WIN32
    wchar_t wide_mode[8] = {};
    for (int index = 0; index < 7 && mode[index] != '\0'; ++index)
        wide_mode[index] = static_cast<wchar_t>(mode[index]);
    return _wfopen(wide_path(path, 0), wide_mode);
#else
    return std::fopen(path, mode);
#endif
}

file_facts look_up_file(const char* path)
{
    status_record status{};
    int result = status_of_path(path, status);
    return facts_of(result, status);
}

file_facts look_up_open_file(std::FILE* file)
{
    status_record status{};
    int result = status_of_descriptor(fileno(file), status);
    return facts_of(result, status);
}

bool cut_file(const char* path, std::int64_t length)
{
#ifdef _WIN32
    int descriptor = _wopen(wide_path(path, 0), _O_WRONLY | _O_BINARY);
    if (descriptor < 0)
        return false;
    bool cut = _chsize_s(descriptor, length) == 0;
    return _close(descriptor) == 0 && cut;
#else
    return truncate(path, static_cast<off_t>(length)) == 0;
#endif
}

bool remove_file(const char* path)
{
#ifdef _WIN32
    return _wremove(wide_path(path, 0)) == 0;
#else
    return std::remove(path) == 0;
#endif
}
