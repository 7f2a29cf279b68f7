// The end of a run on a failed operation: the report the console prints and
// the exit status, which is the error's number up to 255.

#include "tonewright/console.h"
#include "tonewright/io_failure.h"
#include "tonewright/run_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct ended_run {
    int status;
    std::string console;
};

ended_run fail_with(int error_number)
{
    ended_run ended{-1, ""};
    try {
        fail_io(error_number, io_close, "song.txt");
    } catch (const run_ended& end) {
        ended.status = end.status;
        ::testing::internal::CaptureStdout();
        print_failure_report(compose_failure_report(end));
        ended.console = ::testing::internal::GetCapturedStdout();
    }
    return ended;
}

TEST(IoFailure, TheStatusIsTheErrorNumberUpTo255)
{
    ended_run disk_full = fail_with(ENOSPC);
    EXPECT_EQ(disk_full.status, ENOSPC);
    EXPECT_EQ(disk_full.console,
              "Runtime error 28 at $00000004\nsong.txt: " + std::string(std::strerror(ENOSPC)) + "\n");

    ended_run beyond = fail_with(300);
    EXPECT_EQ(beyond.status, 255);
    EXPECT_EQ(beyond.console.rfind("Runtime error 300 at $00000004\n", 0), 0u);

    ended_run short_read = fail_with(error_read_short);
    EXPECT_EQ(short_read.console,
              "Runtime error 100 at $00000004\nsong.txt: the file ended before the read was complete\n");
}

// After a text that left its line open, such as a pattern's line of dots,
// the report starts a line of its own; after it, the console is at a line's
// start again.
TEST(IoFailure, TheReportStartsALineOfItsOwn)
{
    ::testing::internal::CaptureStdout();
    open_console();
    console_write("  Pattern  0: ...");
    print_failure_report(compose_failure_report(run_ended{28, io_write, 28, "standard output"}));
    console_write(".");
    console_end_line();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "  Pattern  0: ...\nRuntime error 28 at $00000003\nstandard output: " + std::string(std::strerror(28)) +
                  "\n.\n");
}

}  // namespace
