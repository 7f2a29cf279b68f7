#include "io_failure.h"

#include "console.h"
#include "hex_forms.h"
#include "run_end.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int highest_exit_status = 255;
constexpr char short_read_description[] = "the file ended before the read was complete";

// The location is eight hex digits; here it names the kind of operation
// that failed: $00000001 open, $00000002 read, $00000003 write, $00000004 close.
void put_location(io_operation operation)
{
    for (int zero_byte = 0; zero_byte < 3; ++zero_byte)
        std::fputs(hex2(0).text, stdout);
    std::fputs(hex2(operation).text, stdout);
}

const char* describe(int error_number)
{
    if (error_number == error_read_short)
        return short_read_description;
    return std::strerror(error_number);
}
}

int last_error_number()
{
    return errno != 0 ? errno : EIO;
}

void fail_io(int error_number, io_operation operation, const char* file_name)
{
    // Written straight to the stream: when standard output is what failed,
    // these writes fail too and only the exit status is left to tell.
    if (console_is_mid_line())
        std::fputs("\n", stdout);
    std::printf("Runtime error %d at $", error_number);
    put_location(operation);
    std::printf("\n%s: %s\n", file_name, describe(error_number));
    std::fflush(stdout);
    end_run(error_number > highest_exit_status ? highest_exit_status : error_number);
}
