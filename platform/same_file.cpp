#include "platform/same_file.h"

#include <cstring>

#ifdef _WIN32
#include "platform/windows_unicode.h"

#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
// A file is known by its volume's serial number and its index on that volume.
struct file_identity {
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
};

bool identify(const char* path, file_identity& identity)
{
    // No access is asked for, only the file's attributes; FILE_FLAG_BACKUP_SEMANTICS lets a folder open too.
    HANDLE file = CreateFileW(wide_path(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return known;
}

bool same_identity(const file_identity& first, const file_identity& second)
{
    return first.volume == second.volume && first.index_high == second.index_high &&
           first.index_low == second.index_low;
}
#else
// A file is known by its device and its inode on that device.
struct file_identity {
    dev_t device;
    ino_t inode;
};

bool identify(const char* path, file_identity& identity)
{
    struct stat status {};
    if (stat(path, &status) != 0)
        return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

bool same_identity(const file_identity& first, const file_identity& second)
{
    return first.device == second.device && first.inode == second.inode;
}
#endif

}  // namespace

bool same_file(const char* first, const char* second)
{
    if (std::strcmp(first, second) == 0)
        return true;
    file_identity first_identity{};
    file_identity second_identity{};
    return identify(first, first_identity) && identify(second, second_identity) &&
           same_identity(first_identity, second_identity);
}
