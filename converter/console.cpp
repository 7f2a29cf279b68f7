#include "console.h"

#include "io_failure.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
constexpr char console_name[] = "standard output";
// Select graphic rendition "bold": bright foreground, background untouched.
constexpr char bright_attribute[] = "\x1b[1m";

// Whether the last text that reached the console left its line open. A text
// that failed is taken as not written at all: its stream buffer is dropped.
bool mid_line;
}

void open_console()
{
    mid_line = false;
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void set_console_colour()
{
    if (isatty(STDOUT_FILENO))
        console_write(bright_attribute);
}

void console_write(const char* text)
{
    if (std::fputs(text, stdout) == EOF || std::fflush(stdout) == EOF)
        fail_io(last_error_number(), io_write, console_name);
    std::size_t length = std::strlen(text);
    if (length > 0)
        mid_line = text[length - 1] != '\n';
}

bool console_is_mid_line()
{
    return mid_line;
}

void console_end_line()
{
    console_write("\n");
}

void console_line(const char* text)
{
    console_write(text);
    console_end_line();
}

void console_line(const short_string& line)
{
    console_line(line.text);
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
