#pragma once
// Windows names files and arguments in UTF-16; every program keeps every text
// in UTF-8, the bytes their files are written in on every system. These are
// the crossings between the two, used on Windows only.
//
// Why the wide calls rather than a UTF-8 code page in the program's
// manifest: the manifest's code page needs Windows 10 version 1903 or later,
// and the runtime the programs use (msvcrt.dll) still reads its arguments
// and opens files in the system's own code page; the wide calls work on
// Windows 10 and 11 and under Wine alike.

#ifdef _WIN32

#include <cwchar>

// A program's start: the console window set to show UTF-8 text as its
// characters while the program runs (redirected output is bytes, UTF-8 as
// written, either way), and the command line's arguments as UTF-8, in
// storage that lasts the process.
char** start_windows_program(int argc, wchar_t* argv[]);

// A program's end: the console window as it was; returns the status.
int end_windows_program(int status);

// A path for the wide file calls: UTF-8 turned into UTF-16. A path too long
// for the classic limit of 260 characters is made whole and given the "\\?\"
// prefix, which lifts the limit. The path is kept until the next call, so
// each is used at once, by the one call it is made for.
const wchar_t* wide_path(const char* path);

#endif
