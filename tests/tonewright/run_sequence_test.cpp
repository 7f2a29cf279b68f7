// The run sequence run several times in one process, as the fuzzer runs it:
// each run starts from a clean song and gives the same console lines, status
// and files as a fresh process, whatever ran before it and however it ended.

#include "tests/module_builder.h"
#include "tests/test_support.h"
#include "tonewright/run_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace mb = module_builder;
using test_support::read_file;
using test_support::temp_dir;

struct run_record {
    int status;
    std::string console, report, music_source;
};

run_record run_on(const temp_dir& dir, const std::string& name)
{
    std::string path = dir / (name + ".mod");
    char program_name[] = "Tonewright";
    char* argv[] = {program_name, path.data(), nullptr};
    ::testing::internal::CaptureStdout();
    int status = run_tonewright(2, argv);
    std::string console = ::testing::internal::GetCapturedStdout();
    if (status != 0)
        return {status, console, "", ""};
    return {status, console, read_file(dir / (name + ".txt")), read_file(dir / (name + ".asm"))};
}

bool operator==(const run_record& first, const run_record& second)
{
    return first.status == second.status && first.console == second.console && first.report == second.report &&
           first.music_source == second.music_source;
}

mb::module played_module()
{
    mb::module module;
    module.title = "played";
    module.song_length = 3;
    module.order = {7, 2, 9};
    module.samples[30].name = "last";
    mb::set_cell(module, 9, 63, 3, {31, mb::period_of(83), 0xB, 0x11});
    return module;
}

// A module cut right after its sample headers keeps the song length and the
// order table a fresh process starts with, not those of the run before.
TEST(RunSequence, EachRunStartsFromAnEmptySong)
{
    temp_dir dir;
    std::vector<std::uint8_t> bytes = mb::build(played_module());
    test_support::write_file(dir / "played.mod", bytes);
    bytes.resize(950);
    test_support::write_file(dir / "cut.mod", bytes);

    run_record first = run_on(dir, "cut");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(run_on(dir, "played").status, 0);
    EXPECT_TRUE(run_on(dir, "cut") == first);
}

// Runs that end while the module or an output file is open leave nothing
// open behind them: more of them than the process may hold files (held
// low here) still let the next run convert.
TEST(RunSequence, RunsThatFailLeaveNoFileOpen)
{
    constexpr rlim_t open_files_allowed = 64;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low{open_files_allowed, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    temp_dir dir;
    std::vector<std::uint8_t> bytes = mb::build(played_module());
    test_support::write_file(dir / "played.mod", bytes);
    // Where /dev/full fails writes, runs that end while the report is open
    // are among them.
    const bool full_device = test_support::full_device_fails();
    test_support::write_file(dir / "full.mod", bytes);
    if (full_device)
        std::filesystem::create_symlink("/dev/full", dir / "full.txt");
    bytes.resize(949);
    test_support::write_file(dir / "short.mod", bytes);

    constexpr int more_than_open_files = 2 * open_files_allowed;
    int failed_reads = 0;
    int failed_writes = 0;
    for (int round = 0; round < more_than_open_files; ++round) {
        failed_reads += run_on(dir, "short").status == 100;
        if (full_device)
            failed_writes += run_on(dir, "full").status == 28;
    }
    EXPECT_EQ(failed_reads, more_than_open_files);
    EXPECT_EQ(failed_writes, full_device ? more_than_open_files : 0);
    EXPECT_EQ(run_on(dir, "played").status, 0);
    setrlimit(RLIMIT_NOFILE, &saved);
}

// A run whose console is a full device ends with that error and leaves the
// stream's error mark behind; the next run in the process starts afresh.
TEST(RunSequence, ARunAfterAFailedConsoleIsNotFailedByIt)
{
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    int full = open("/dev/full", O_WRONLY);
    temp_dir dir;
    test_support::write_file(dir / "played.mod", mb::build(played_module()));
    run_record fresh = run_on(dir, "played");

    std::string path = dir / "played.mod";
    char program_name[] = "Tonewright";
    char* argv[] = {program_name, path.data(), nullptr};
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(full, STDOUT_FILENO);
    int status = run_tonewright(2, argv);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(full);
    EXPECT_EQ(status, 28);
    EXPECT_TRUE(run_on(dir, "played") == fresh);
}

}  // namespace
