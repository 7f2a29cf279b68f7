#include "tonewright/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {
constexpr char console_name[] = "standard output";

// Whether the last text that reached the console left its line open. A text
// whose write failed is taken as not written: the report of the failure
// starts its line as the text before it left it.
bool mid_line;
}

void open_console()
{
    std::clearerr(stdout);
    mid_line = false;
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

#ifdef _WIN32
// The console's own attribute: foreground 15, bright white, on the
// background already set. A redirected output, or a character device that
// is no console, has no attribute to set.
void set_console_colour()
{
    constexpr WORD background_bits = 0xF0;
    constexpr WORD bright_white = 0x0F;
    if (!_isatty(_fileno(stdout)))
        return;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(console, &screen))
        SetConsoleTextAttribute(console, (screen.wAttributes & background_bits) | bright_white);
}
#else
// Select graphic rendition "bold": bright foreground, background untouched.
void set_console_colour()
{
    constexpr char bright_attribute[] = "\x1b[1m";
    if (isatty(STDOUT_FILENO))
        console_write(bright_attribute);
}
#endif

namespace {

// Pushes out what the stream holds and checks it: a write that failed, in
// the copy or in the push, has left the stream's error mark.
void push_console(const char* text)
{
    std::fflush(stdout);
    if (std::ferror(stdout))
        fail_io(last_error_number(), io_write, console_name);
    std::size_t length = std::strlen(text);
    if (length > 0)
        mid_line = text[length - 1] != '\n';
}

}  // namespace

void console_write(const char* text)
{
    errno = 0;
    std::fputs(text, stdout);
    push_console(text);
}

void print_failure_report(const failure_report& report)
{
    if (mid_line)
        std::fputs("\n", stdout);
    std::printf("%s\n%s: %s%s\n", report.first_line, report.file_name, report.description, report.hint);
    std::fflush(stdout);
    mid_line = false;
}

void console_end_line()
{
    console_write("\n");
}

// A line and its end reach the console in one write.
void console_line(const char* text)
{
    errno = 0;
    std::fputs(text, stdout);
    std::fputs("\n", stdout);
    push_console("\n");
}

void console_line(const short_string& line)
{
    console_line(line.text);
}

void print_message(message_kind kind, const char* line)
{
    console_line(line);
    note_message(kind, line);
}

void print_message(message_kind kind, const short_string& line)
{
    print_message(kind, line.text);
}

void console_progress(const char* line)
{
    if (verbosity > 0)
        console_line(line);
}

void console_file_line(const char* lead, const char* file_name, const char* tail)
{
    short_string line;
    clear(line);
    append(line, lead);
    append(line, "\"");
    append(line, file_name);
    append(line, "\"");
    append(line, tail);
    console_line(line);
}
