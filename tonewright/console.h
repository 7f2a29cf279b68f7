#pragma once
// The converter's console: standard output, one line feed per line. Every
// byte of standard output is written here. Every write is pushed out and
// checked at once, so a console that cannot be written (a full device) ends
// the run like any other failed write.
//
// State of a run: the stream's error mark, whether the last text left its
// line open; open_console sets them back.

#include "tonewright/io_failure.h"
#include "tonewright/message_kinds.h"
#include "tracker/short_string.h"

// How much progress the converter reports, fixed in the build: progress lines
// need a level above 0, per-pattern detail a level above 1. File contents
// never depend on it. The program ships with level 1; the tests also build
// it with levels 0 and 2.
#ifndef TONEWRIGHT_VERBOSITY
#define TONEWRIGHT_VERBOSITY 1
#endif
constexpr int verbosity = TONEWRIGHT_VERBOSITY;

// Starts the console of a run afresh: a failure of an earlier run in the
// same process leaves nothing behind. A console whose reader has gone, such
// as a closed pipe, fails its writes like a full device does, rather than
// ending the program with a signal.
void open_console();

// Bright white on the background already set; only on a terminal.
void set_console_colour();

void console_write(const char* text);  // no line end
void console_line(const char* text);
void console_line(const short_string& line);
void console_end_line();

// A caution, warning or error: the line, its kind noted (message_kinds.h).
void print_message(message_kind kind, const short_string& line);
void print_message(message_kind kind, const char* line);

// The report of a failed run, on a line of its own. Its writes are not
// checked: when the console is what failed, only the status is left to tell.
void print_failure_report(const failure_report& report);

// A progress line: printed only when the verbosity level is above 0.
void console_progress(const char* line);

// A line that names a file: lead, the name in double quotes, then tail, as
// one short string, so a long name cuts the end of the line.
void console_file_line(const char* lead, const char* file_name, const char* tail);
