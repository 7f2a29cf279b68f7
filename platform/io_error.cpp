/*
 * Turns a failed operation into an error number that is never 0, and any such number into words.
 */
#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

int last_error_number()
{
    return errno != 0 ? errno : EIO;
}

const char* describe_io_error(int error_number)
{
    if (error_number == error_read_short)
        return "the file ended before the read was complete";
    return std::strerror(error_number);
}
