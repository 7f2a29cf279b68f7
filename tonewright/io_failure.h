#pragma once
// A failed open, read, write or close ends the run at once. This file words
// the report and picks the status; the console prints the report once the
// run has been wound up. The report's first line is "Runtime error <n> at
// $<location>"; the second names the file and says what went wrong. The
// exit status is the error number, capped at 255.

#include "tonewright/run_end.h"

[[noreturn]] void fail_io(int error_number, io_operation operation, const char* file_name);

// "Runtime error <n> at $<location>": 14 + 11 digits + 4 + 9 characters.
constexpr int first_line_capacity = 48;

struct failure_report {
    char first_line[first_line_capacity];
    const char* file_name;    // the second line: the file name, ": ", the description
    const char* description;  // and the hint, empty when there is none
    const char* hint;
};

failure_report compose_failure_report(const run_ended& end);

// Notes the report's second line as the reason the run ended (message_kinds.h).
void note_failure_report(const failure_report& report);
