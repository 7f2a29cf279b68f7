#pragma once
// A failed open, read, write or close: which of them failed, and the error
// number the system gave for it. Each program words and reports the failure
// its own way; what they share is the kinds of operation and how the number
// is taken.

// The kinds of operation whose failure ends a run.
enum io_operation : unsigned char {
    io_none = 0,  // the run did not end on a failure
    io_open = 1,
    io_read = 2,
    io_write = 3,
    io_close = 4,
};

// A read request that got fewer bytes than it asked for: the file ended.
constexpr int error_read_short = 100;

// The error number of the operation that just failed, as the system reports
// it; EIO when the system set none, so a failure never reads as success.
int last_error_number();

// What went wrong, in words: the system's, or for error_read_short "the file
// ended before the read was complete".
const char* describe_io_error(int error_number);
