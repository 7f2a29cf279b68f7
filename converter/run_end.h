#pragma once
// Every run of the converter ends in end_run, whether it is complete, refused
// or failed: one place that carries the exit status out. The program's entry
// catches it and exits with the status; a test that converts many modules in
// one process catches it and goes on with the next.

struct run_ended {
    int status;
};

[[noreturn]] void end_run(int status);
