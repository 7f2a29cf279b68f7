// A run hands what it read to a caller that shows more of it (the page draws
// the song): filled only once the run has read and printed, with the losses
// only where a module was compared.

#include "tests/toneproof/toneproof_session.h"
#include "toneproof/run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace toneproof_session;

// Runs Toneproof inside the test process on the given words, with what it prints captured and
// dropped, and returns its exit status while `reading` receives what the run hands back.
int run_in_process(const temp_dir& dir, std::vector<std::string> words, run_reading& reading)
{
    // The pointers point into `words`, a copy held for the whole call, so they stay valid while
    // run_toneproof reads them.
    std::vector<char*> argv;
    for (std::string& word : words) {
        // Any word naming an .asm or .mod file, even a missing one or an --output name, becomes a
        // path inside the temporary folder.
        if (word.find(".asm") != std::string::npos || word.find(".mod") != std::string::npos)
            word = dir / word;
        argv.push_back(word.data());
    }
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status = run_toneproof(static_cast<int>(argv.size()), argv.data(), &reading);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    return status;
}

TEST(ToneproofRunReading, FilledOnceTheRunHasReadAndPrinted)
{
    temp_dir dir;
    test_support::write_file(dir / "alone.asm", hand_written("\tFCB\t$0C, $02\n\tFCB\t$00, $03\n"));
    convert(dir, "song.", tonewright_session::one_note_module());
    struct case_row {
        const char* name;
        std::vector<std::string> words;
        int status;
        bool filled;
        bool losses;
        long long rows;
    };
    // A refused run (status 2) and a run that only writes a prefixed copy leave the reading
    // unfilled; losses come only with a module.
    const case_row cases[] = {
        {"alone", {"Toneproof", "alone.asm"}, 0, true, false, 2},
        {"with its module", {"Toneproof", "--sizes", "song.asm", "song.mod"}, 0, true, true, 64},
        {"refused", {"Toneproof", "missing.asm"}, 2, false, false, 0},
        {"the prefixed copy alone", {"Toneproof", "--prefix", "a_", "--output", "copy.asm", "alone.asm"}, 0, false,
         false, 0},
    };
    for (const case_row& test : cases) {
        run_reading reading;
        EXPECT_EQ(run_in_process(dir, test.words, reading), test.status) << test.name;
        EXPECT_EQ(reading.filled, test.filled) << test.name;
        EXPECT_EQ(reading.losses != nullptr, test.losses) << test.name;
        // Rows are checked only for a filled reading, since an unfilled one is compared as 0.
        EXPECT_EQ(reading.filled ? reading.play.rows : 0, test.rows) << test.name;
    }
}

}  // namespace
