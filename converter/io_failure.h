#pragma once
// A failed open, read, write or close ends the run at once. The report's first
// line is "Runtime error <n> at $<location>"; a second line names the file and
// says what went wrong. The exit status is the error number, capped at 255.

enum io_operation : unsigned char {
    io_open = 1,
    io_read = 2,
    io_write = 3,
    io_close = 4,
};

// A read request that got fewer bytes than it asked for: the file ended.
constexpr int error_read_short = 100;

[[noreturn]] void fail_io(int error_number, io_operation operation, const char* file_name);

// The error number of the operation that just failed, as the system reports it.
int last_error_number();
