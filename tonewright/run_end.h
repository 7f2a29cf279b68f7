#pragma once
// Every run of the converter ends in end_run, whether it is complete, refused
// or failed: one place that carries the exit status out. The run sequence
// catches it, reports a failure and returns the status; the program's entry
// exits with it, and a test that converts many modules in one process goes on
// with the next.

#include "platform/io_error.h"  // the kinds of operation whose failure ends a run

struct run_ended {
    int status;
    // What failed, when a failed operation ended the run.
    io_operation failed_operation;
    int error_number;
    const char* file_name;
};

[[noreturn]] void end_run(int status);
[[noreturn]] void end_run_on_failure(int status, int error_number, io_operation operation, const char* file_name);
