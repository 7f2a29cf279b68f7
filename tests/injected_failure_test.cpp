// Every open, read, write and close that a run makes, failed in turn: strace
// runs the program once to list its calls, then once for each call with that
// call failing. Whatever fails, the program must end with a status, never a
// signal and leave its input as it was. A file whose writing failed is
// removed (a listing is cut back to what it held); files completed before
// stay whole.

#include "tests/module_builder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace mb = module_builder;
using test_support::file_exists;
using test_support::quote;
using test_support::read_file;
using test_support::run_result;
using test_support::temp_dir;

// One system call of the traced run, as the program itself made it.
struct traced_call {
    std::string name;    // openat, read, write or close
    int occurrence;      // the how-manyth call of that name in the whole process, from 1
    int descriptor;      // the file descriptor read, written or closed; -1 for openat
    std::string detail;  // the line strace wrote, for messages
    std::string writing; // the output file open while the call was made, if any
    std::vector<std::string> finished;  // the output files closed whole before the call
};

// The output files whose openings the trace follows.
const std::vector<std::string> output_names = {"song.txt", "song.asm", "sounds.asm"};

// The error each kind of call is failed with, and its number.
struct injected_error {
    const char* name;
    int number;
};

const std::map<std::string, injected_error> error_for_call = {
    {"openat", {"EACCES", 13}},
    {"read", {"EIO", 5}},
    {"write", {"ENOSPC", 28}},
    {"close", {"EIO", 5}},
};

const std::string traced_calls = "openat,read,write,close,rt_sigaction";

// The calls in a strace log from the first line that holds the marker on:
// the calls before it are the dynamic loader's and the runtime's, made
// before the program's own code ran. Left out as well: the calls on the
// files where a coverage build keeps its counters, written at exit.
std::vector<traced_call> calls_from(const std::string& log, const std::string& marker)
{
    std::vector<traced_call> calls;
    std::map<std::string, int> seen;
    bool started = false;
    int counters_descriptor = -1;
    std::string writing;
    int writing_descriptor = -1;
    std::vector<std::string> finished;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // "<pid> <name>(<arguments>) = <result>", the pid padded with spaces.
        std::size_t name_start = line.find_first_not_of(' ', line.find(' '));
        std::size_t name_end = line.find('(');
        if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start)
            continue;
        std::string name = line.substr(name_start, name_end - name_start);
        if (error_for_call.count(name) == 0) {
            started = started || line.find(marker) != std::string::npos;
            continue;
        }
        int occurrence = ++seen[name];
        started = started || line.find(marker) != std::string::npos;
        if (!started)
            continue;
        int descriptor = name == "openat" ? -1 : std::atoi(line.c_str() + name_end + 1);
        if (name == "openat" && line.find(".gcda\"") != std::string::npos) {
            counters_descriptor = std::atoi(line.c_str() + line.rfind('=') + 1);
            continue;
        }
        if (descriptor >= 0 && descriptor == counters_descriptor) {
            if (name == "close")
                counters_descriptor = -1;
            continue;
        }
        if (name == "openat") {
            for (const std::string& output : output_names)
                if (line.find("\"" + output + "\"") != std::string::npos && line.find("O_WRONLY") != std::string::npos) {
                    writing = output;
                    writing_descriptor = std::atoi(line.c_str() + line.rfind('=') + 1);
                }
        }
        calls.push_back({name, occurrence, descriptor, line.substr(0, 120), writing, finished});
        if (name == "close" && descriptor == writing_descriptor) {
            finished.push_back(writing);
            writing.clear();
            writing_descriptor = -1;
        }
    }
    return calls;
}

class InjectedFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test_support::can_trace())
            GTEST_SKIP() << "strace is not installed or may not trace here";
    }

    // The run's calls from the marker on, from one traced run that fails nothing.
    std::vector<traced_call> trace(const std::string& command_line, const std::string& marker)
    {
        std::string log = dir / "trace.log";
        run_result run = test_support::run_in(dir, "ASAN_OPTIONS=detect_leaks=0 strace -f -o " + quote(log) +
                                                       " -e trace=" + traced_calls + " " + command_line);
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<traced_call> calls = calls_from(read_file(log), marker);
        std::remove(log.c_str());
        EXPECT_FALSE(calls.empty()) << "no call after " << marker;
        return calls;
    }

    run_result run_failing(const std::string& command_line, const traced_call& call)
    {
        const injected_error& error = error_for_call.at(call.name);
        return test_support::run_in(dir, test_support::with_injected_fault(
                                             command_line, call.name + ":error=" + error.name +
                                                               ":when=" + std::to_string(call.occurrence)));
    }

    temp_dir dir;
};

constexpr int standard_output = 1;

// Two played patterns with drums, notes below C-3 and a position jump, so
// that the run reaches every kind of console line and both files.
mb::module busy_module()
{
    mb::module module;
    module.title = "busy";
    module.samples[0].name = "kick";
    module.samples[0].length_words = 100;
    module.song_length = 3;
    module.order = {1, 0, 1};
    for (int row = 0; row < mb::rows; row += 2) {
        mb::set_cell(module, 0, row, 0, {1, mb::period_of(24 + row % 36), 0, 0});
        mb::set_cell(module, 1, row, 1, {4, mb::period_of(row % 30), 0xC, 0x20});
    }
    mb::set_cell(module, 1, 63, 3, {0, 0, 0xB, 0x01});
    return module;
}

TEST_F(InjectedFailure, EveryFailedCallOfTheConverterEndsWithItsErrorNumber)
{
    const std::string module_bytes = [] {
        std::vector<std::uint8_t> bytes = mb::build(busy_module());
        return std::string(bytes.begin(), bytes.end());
    }();
    test_support::write_file(dir / "song.mod", module_bytes);
    const std::string command = test_support::launch(TONEWRIGHT_PROGRAM) + " song.mod";
    // The converter's first own call sets the broken-pipe signal aside.
    std::vector<traced_call> calls = trace(command, "rt_sigaction(SIGPIPE, {sa_handler=SIG_IGN");
    const std::string report = read_file(dir / "song.txt");
    const std::string music_source = read_file(dir / "song.asm");
    ASSERT_FALSE(report.empty());

    for (const traced_call& call : calls) {
        std::remove((dir / "song.txt").c_str());
        std::remove((dir / "song.asm").c_str());
        run_result run = run_failing(command, call);
        const int error_number = error_for_call.at(call.name).number;
        EXPECT_EQ(run.status, error_number) << call.detail;
        EXPECT_EQ(read_file(dir / "song.mod"), module_bytes) << call.detail;

        std::size_t report_at = run.output.find("Runtime error " + std::to_string(error_number) + " at $0000000");
        if (call.descriptor != standard_output) {
            ASSERT_NE(report_at, std::string::npos) << call.detail << "\n" << run.output;
            EXPECT_TRUE(report_at == 0 || run.output[report_at - 1] == '\n') << call.detail << "\n" << run.output;
            // The report is the last thing printed: its own line and the one naming the file.
            std::string tail = run.output.substr(report_at);
            EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 2) << call.detail << "\n" << tail;
        }
        // A file finished before the call is whole; the file being written
        // when it failed is gone, and a file not yet begun is not there.
        const std::map<std::string, std::string> whole = {{"song.txt", report}, {"song.asm", music_source}};
        for (const auto& [name, contents] : whole) {
            bool finished = std::count(call.finished.begin(), call.finished.end(), name) > 0;
            if (finished) {
                EXPECT_EQ(read_file(dir / name), contents) << name << " after " << call.detail;
            } else {
                EXPECT_FALSE(file_exists(dir / name)) << name << " after " << call.detail;
            }
        }
    }
}

// Whatever fails, the listing holds what it held before the run, or the
// whole block after it: a listing the run found, and one the run created.
TEST_F(InjectedFailure, EveryFailedCallOfBlobfoldKeepsTheListingAndTheInput)
{
    std::vector<std::uint8_t> effect;
    for (int index = 0; index < 3000; ++index)
        effect.push_back(static_cast<std::uint8_t>(index * 7));
    const std::string input(effect.begin(), effect.end());
    test_support::write_file(dir / "fx.bin", input);
    const std::string command = test_support::launch(BLOBFOLD_PROGRAM) + " fx.bin sounds.asm fx";
    constexpr int failed = 255;

    for (const char* held : {"; sounds\r\nold:\r\n  fcb $1\r\n", ""}) {
        bool existed = *held != '\0';
        auto set_listing_back = [&] {
            std::remove((dir / "sounds.asm").c_str());
            if (existed)
                test_support::write_file(dir / "sounds.asm", std::string(held));
        };
        set_listing_back();
        // Blobfold's first own call opens its input; its console is written at exit.
        std::vector<traced_call> calls = trace(command, "\"fx.bin\"");
        const std::string appended = read_file(dir / "sounds.asm");
        ASSERT_GT(appended.size(), std::string(held).size());

        for (const traced_call& call : calls) {
            set_listing_back();
            run_result run = run_failing(command, call);
            EXPECT_TRUE(run.status == 0 || run.status == failed) << call.detail << " gave " << run.status;
            EXPECT_EQ(read_file(dir / "fx.bin"), input) << call.detail;
            if (run.status == 0) {
                // A last byte that could not be read gets a line end after it.
                std::string block = appended.substr(std::string(held).size());
                std::string listing = read_file(dir / "sounds.asm");
                EXPECT_TRUE(listing == appended || listing == held + std::string("\r\n") + block) << call.detail;
                continue;
            }
            EXPECT_EQ(file_exists(dir / "sounds.asm"), existed) << call.detail;
            EXPECT_EQ(read_file(dir / "sounds.asm"), held) << call.detail;
            // The count is of the lines the listing kept: none.
            std::size_t count_at = run.output.find("lines written: ");
            if (count_at != std::string::npos) {
                EXPECT_EQ(run.output.substr(count_at), "lines written: 0\n") << call.detail;
            }
        }
        // Every write and the close of the listing were among the calls failed.
        EXPECT_GE(std::count_if(calls.begin(), calls.end(), [](const traced_call& call) {
                      return call.writing == "sounds.asm" && call.name != "openat";
                  }),
                  2);
    }
}

// An output name that is a link to a file elsewhere: what was written went
// to that file, so a failed run removes it; the link is the user's and stays.
// Tonewright.exe under Wine does the same. The music source is longer than
// a stream's buffer, so a write fails while it is written (Wine's runtime
// does not report a flush that fails at the close).
TEST_F(InjectedFailure, AFailedOutputThroughALinkRemovesTheFileItNames)
{
    mb::module module = busy_module();
    module.song_length = 4;
    module.order = {1, 0, 2, 3};
    std::vector<std::string> programs = {test_support::launch(TONEWRIGHT_PROGRAM)};
    if (test_support::can_run_windows_program(TONEWRIGHT_WINDOWS_PROGRAM))
        programs.push_back(test_support::under_wine(TONEWRIGHT_WINDOWS_PROGRAM));
    for (const std::string& program : programs) {
        temp_dir folder;
        test_support::write_file(folder / "song.mod", mb::build(module));
        std::filesystem::create_directory(folder / "elsewhere");
        test_support::write_file(folder / "elsewhere/music.asm", std::string("an old music source\n"));
        std::filesystem::create_symlink("elsewhere/music.asm", folder / "song.asm");
        std::string target = (std::filesystem::canonical(folder.path) / "elsewhere/music.asm").string();
        // A first run, untraced, leaves Wine's own processes started outside
        // the trace, which would otherwise wait for them to end.
        test_support::run_in(folder, program);
        run_result run = test_support::run_in(
            folder, test_support::with_injected_fault(program + " song.mod", "write:error=ENOSPC -P " + quote(target)));
        EXPECT_EQ(run.status, 28) << program << "\n" << run.output;
        EXPECT_FALSE(file_exists(folder / "elsewhere/music.asm")) << program;
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "song.asm"))) << program;
    }
}

}  // namespace
