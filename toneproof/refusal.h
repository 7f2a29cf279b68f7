#pragma once
// Toneproof's exit statuses, and the refusal that ends a run with one of
// them. A refusal names the file it is about and, for a line of a music
// source, the line: "Toneproof: demo.asm:12: <reason>" on standard error.

#include <string>

constexpr int exit_proved = 0;
constexpr int exit_usage = 1;          // an unknown option, a bad number, options that do not go together
constexpr int exit_refused = 2;        // a file that cannot be read or written, a music source or module refused
constexpr int exit_over_max_bytes = 3; // the music is larger than --max-bytes
constexpr int exit_strict_losses = 4;  // --strict, and the driver loses notes, their pitch, voice or silence
constexpr int exit_closed_output = 32; // the reader of standard output has gone: EPIPE's number, as the converter's

// A refusal with status exit_closed_output is printed nowhere: its reader has gone.
struct refusal {
    int status;
    std::string file;  // empty for a usage message
    int line;          // 0 when the reason is about the whole file
    std::string reason;
};

[[noreturn]] void refuse(int status, const std::string& file, int line, const std::string& reason);
[[noreturn]] void refuse_usage(const std::string& reason);

// "Toneproof: <file>:<line>: <reason>", the way the refusal is printed.
std::string refusal_text(const refusal& refused);
