/*
 * Ends a run by throwing run_ended, which run_tonewright catches; io_none marks an end that no
 * failed operation caused.
 */
#include "tonewright/run_end.h"

void end_run(int status)
{
    throw run_ended{status, io_none, 0, nullptr};
}

void end_run_on_failure(int status, int error_number, io_operation operation, const char* file_name)
{
    throw run_ended{status, operation, error_number, file_name};
}
