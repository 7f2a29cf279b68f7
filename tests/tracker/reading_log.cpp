/*
 * Implements the reading reports for the tracker's tests: each report appends one line to
 * reading_log::text, and a refusal or failed read also throws reading_log::ended carrying the same
 * line, so the log already holds it when the test catches the throw.
 */
#include "tests/tracker/reading_log.h"

std::string reading_log::text;

namespace {
void log_line(const std::string& line)
{
    reading_log::text += line + "\n";
}
}  // namespace

void report_reading_file(const char* path)
{
    log_line(std::string("reading ") + path);
}

void report_reading_step(const char* step)
{
    log_line(step);
}

// Pattern progress writes nothing, so the log holds only file, step, caution, refusal and failure
// lines.
void report_pattern_start(int) {}
void report_pattern_row() {}
void report_pattern_end() {}

void report_caution(reading_message what, const short_string& words)
{
    log_line("caution " + std::to_string(what) + ": " + words.text);
}

void report_refusal(reading_message what, const short_string& words)
{
    std::string line = "refused " + std::to_string(what) + ": " + words.text;
    log_line(line);
    // An error number of 0 is what tells a refusal apart from a failed operation in ended.
    throw reading_log::ended{0, line};
}

void report_read_failure(int error_number, io_operation operation, const char* path)
{
    std::string line = "failed " + std::to_string(error_number) + " " + std::to_string(operation) + ": " + path;
    log_line(line);
    throw reading_log::ended{error_number, line};
}
