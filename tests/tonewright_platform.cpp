// Where the converter's tests run against Tonewright.exe under Wine and
// either is missing, every test is skipped and says why.

#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class windows_program_present : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (tonewright_session::on_windows() &&
            !test_support::can_run_windows_program(tonewright_session::windows_program)) {
            // CTest knows a skipped test by GoogleTest's mark, which a skip
            // of the whole environment does not print.
            std::printf("[  SKIPPED ] Tonewright.exe or Wine is not here\n");
            GTEST_SKIP() << "Tonewright.exe or Wine is not here";
        }
    }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new windows_program_present);

}  // namespace
