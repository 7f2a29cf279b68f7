#include "tracker/reading_report.h"

#include "tonewright/console.h"
#include "tonewright/exit_statuses.h"
#include "tonewright/io_failure.h"
#include "tonewright/message_kinds.h"
#include "tonewright/run_end.h"

#include <cstdio>

// What the module reader says, as Tonewright prints it: the progress lines
// by the verbosity level, a caution or refusal as a console line with its
// mark, and a refusal or a failed file operation ends the run.

namespace {

void print_with_mark(reading_message what, const char* mark, const short_string& words)
{
    short_string line;
    clear(line);
    append(line, mark);
    append(line, words.text);
    print_message(message_of(what), line);
}

}  // namespace

void report_reading_file(const char* path)
{
    console_file_line("Reading file ", path, "");
}

void report_reading_step(const char* step)
{
    console_progress(step);
}

void report_pattern_start(int pattern)
{
    if (verbosity < 2)
        return;
    char heading[32];
    std::snprintf(heading, sizeof heading, "  Pattern %2d: ", pattern);
    console_write(heading);
}

void report_pattern_row()
{
    if (verbosity > 1)
        console_write(".");
}

void report_pattern_end()
{
    if (verbosity > 1)
        console_end_line();
}

void report_caution(reading_message what, const short_string& words)
{
    print_with_mark(what, " >> Caution: ", words);
}

void report_refusal(reading_message what, const short_string& words)
{
    print_with_mark(what, " >> Error: ", words);
    end_run(exit_module_refused);
}

void report_read_failure(int error_number, io_operation operation, const char* path)
{
    fail_io(error_number, operation, path);
}
