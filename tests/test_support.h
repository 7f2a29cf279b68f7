#pragma once
// What the end-to-end tests do as a user would: make a folder, put files in
// it, run a program there, and read back what it printed and wrote.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under the system's temporary folder, removed again at the end.
struct temp_dir {
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    std::filesystem::path path;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

struct run_result {
    int status;          // exit status, 0 to 255
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
};

// Quotes a text for the shell.
std::string quote(const std::string& text);

// The shell words that start a program of this build, quoted: through the
// emulator that runs the build's programs here, when it needs one.
std::string launch(const std::string& program);

// The shell words that start a Windows program of this build under Wine,
// which keeps its own Windows folder in the build folder, made on first use.
std::string under_wine(const std::string& program);

// Runs a Windows program of this build under Wine in the folder, once more
// when Wine gives back a failing run with nothing printed at all.
run_result run_windows_program(const temp_dir& dir, const std::string& program, const std::string& arguments);

// As run_windows_program, for a program that always prints a line first: one
// that Wine did not start at all shows Wine's own message as its output.
run_result run_under_wine(const temp_dir& dir, const std::string& program, const std::string& arguments);

// True when Wine is here and the Windows program has been built.
bool can_run_windows_program(const std::string& program);

// A Windows console's text with each CR LF taken as a line end. A line feed
// without its carriage return is kept visibly, so a comparison shows it.
std::string windows_console_text(const std::string& raw);

// Runs a shell command line in the folder with empty standard input;
// standard output and standard error are captured apart.
run_result run_in(const temp_dir& dir, const std::string& command_line);

// Runs the command line in the folder with standard output on a pipe whose
// reading end is already closed, as after "| head -1" has read its line. The
// broken-pipe signal is set back to its default for the command. Returns the
// exit status, or 128 plus the signal's number when a signal ended it.
int run_with_closed_output(const temp_dir& dir, const std::string& command_line);

// True when this build's programs run through an emulator.
bool programs_are_emulated();

// True when strace is installed and may trace a program here.
bool can_trace();

// The command line under strace with one fault injected, such as
// "write:error=ENOSPC:when=2" (the second write fails).
std::string with_injected_fault(const std::string& command_line, const std::string& injection);

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// True when a program of that name is on the PATH.
bool have_program(const std::string& name);

// How the system reports an error: its number and its words.
struct system_error {
    int number;
    std::string text;
};

system_error error_of(int number);

// What opening the path for reading gives here: {0, ""} when it opens.
system_error open_error(const std::string& path);

// Probes of what some tests need and some machines lack.
bool full_device_fails();  // /dev/full opens for writing and fails a write for want of space
bool can_limit_memory();   // the shell's "ulimit -v" holds a program's address space
bool can_run_on_terminal();  // util-linux's "script -qec <command> /dev/null" gives a command a terminal

}  // namespace test_support

// Skips the test, saying why, unless the probe holds. A statement of its own.
#define SKIP_UNLESS(probe, reason)    \
    do {                              \
        if (!(probe)) {               \
            GTEST_SKIP() << reason;   \
        }                             \
    } while (false)
