#include "platform/windows_unicode.h"

#ifdef _WIN32

#include <cstddef>
#include <windows.h>

namespace {

// The longest command line Windows takes is 32767 UTF-16 units; a unit
// becomes at most three bytes of UTF-8, and each argument has its zero.
constexpr int longest_command_line = 32767;
char argument_text[3 * longest_command_line + longest_command_line];
char* argument_pointers[longest_command_line + 1];

// The longest path the wide calls take, with room for the prefix.
constexpr int longest_path = 32767;
constexpr int classic_path_limit = MAX_PATH - 12;  // what CreateDirectory leaves for a file name
wchar_t widened[longest_path + 1];
wchar_t whole[longest_path + 1];

UINT code_page_before;

}  // namespace

char** start_windows_program(int argc, wchar_t* argv[])
{
    code_page_before = GetConsoleOutputCP();
    if (code_page_before != 0)
        SetConsoleOutputCP(CP_UTF8);
    int used = 0;
    for (int index = 0; index < argc; ++index) {
        char* text = argument_text + used;
        int room = static_cast<int>(sizeof argument_text) - used;
        int written = WideCharToMultiByte(CP_UTF8, 0, argv[index], -1, text, room, nullptr, nullptr);
        if (written <= 0) {
            text[0] = '\0';
            written = 1;
        }
        argument_pointers[index] = text;
        used += written;
    }
    argument_pointers[argc] = nullptr;
    return argument_pointers;
}

const wchar_t* wide_path(const char* path)
{
    wchar_t* wide = widened;
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, longest_path + 1) == 0)
        wide[0] = L'\0';
    // The limit holds for the whole path, so a short name in a deep folder
    // can pass it: the decision is made on the path made whole.
    constexpr std::size_t prefix_room = 8;
    wchar_t* full = whole;
    DWORD length = GetFullPathNameW(wide, longest_path + 1 - prefix_room, full + prefix_room, nullptr);
    if (length == 0 || length > longest_path - prefix_room || length < classic_path_limit)
        return wide;
    wchar_t* made_whole = full + prefix_room;
    // Already a path past the limit's reach ("\\?\...") or a device ("\\.\..."): as it is.
    if (wcsncmp(made_whole, L"\\\\?\\", 4) == 0 || wcsncmp(made_whole, L"\\\\.\\", 4) == 0)
        return made_whole;
    // "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for "\\server\share\...".
    bool share = wcsncmp(made_whole, L"\\\\", 2) == 0;
    const wchar_t* prefix = share ? L"\\\\?\\UNC" : L"\\\\?\\";
    wchar_t* rest = share ? made_whole + 1 : made_whole;
    std::size_t prefix_length = wcslen(prefix);
    wchar_t* start = rest - prefix_length;
    wmemcpy(start, prefix, prefix_length);
    return start;
}

int end_windows_program(int status)
{
    if (code_page_before != 0)
        SetConsoleOutputCP(code_page_before);
    return status;
}

#endif
