/*
 * Turns a failed file or console operation into an exit status and a two-line report. fail_io caps
 * the error number to get the status and hands both to end_run_on_failure, which does not return.
 * compose_failure_report builds the report from the recorded end of the run. note_failure_report
 * keeps that report's second line as the message of kind io-failure.
 */
#include "tonewright/io_failure.h"

#include "tonewright/hex_forms.h"
#include "tonewright/message_kinds.h"
#include "tracker/short_string.h"

#include <cerrno>
#include <cstdio>

namespace {
constexpr int highest_exit_status = 255;
// "Tonewright --help" looks for a module named --help.
constexpr char no_options_hint[] = "; Tonewright takes no options (see its manual page)";

const char* hint_for(const run_ended& end)
{
    // An empty file name starts with its terminator, not '-', so it never gets the hint.
    bool looks_like_an_option = end.file_name[0] == '-';
    // The hint needs all three: the failure was an open, the file does not exist (ENOENT), and the
    // name starts with '-'. So "--help" gets the hint, but "-x" that exists and fails to read does
    // not.
    return end.failed_operation == io_open && end.error_number == ENOENT && looks_like_an_option ? no_options_hint
                                                                                                 : "";
}

}

void fail_io(int error_number, io_operation operation, const char* file_name)
{
    // Caps the error number so it fits the 0 to 255 range of a process exit status: error number
    // 300 gives status 255, while the report still shows 300.
    int status = error_number > highest_exit_status ? highest_exit_status : error_number;
    end_run_on_failure(status, error_number, operation, file_name);
}

// The location is eight hex digits; here it names the kind of operation
// that failed: $00000001 open, $00000002 read, $00000003 write, $00000004 close.
failure_report compose_failure_report(const run_ended& end)
{
    failure_report report{};
    // The two hex digits of the operation follow six zeros, giving eight digits in all. snprintf
    // cuts the line to the buffer rather than overrunning it.
    std::snprintf(report.first_line, sizeof report.first_line, "Runtime error %d at $000000%s", end.error_number,
                  hex2(end.failed_operation).text);
    report.file_name = end.file_name;
    report.description = describe_io_error(end.error_number);
    // The hint is the empty string when there is none, so printing or appending it adds nothing.
    report.hint = hint_for(end);
    return report;
}

void note_failure_report(const failure_report& report)
{
    // One short string, so a long file name cuts the description and hint from the noted line.
    short_string line;
    clear(line);
    append(line, report.file_name);
    append(line, ": ");
    append(line, report.description);
    append(line, report.hint);
    note_message(message_io_failure, line.text);
}
