/*
 * Throws run_ended with the status, unwinding to whichever caller catches it.
 */
#include "run_end.h"

void end_run(int status)
{
    throw run_ended{status};
}
