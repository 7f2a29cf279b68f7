// The converter's command line: usage, output names, colour, and the runs it
// refuses or ends early.

#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace tonewright_session;
namespace mb = module_builder;
using test_support::file_exists;
using test_support::read_file;

const std::string usage = banner + "Parameters: <4trackmodfile.mod>\n";

TEST(TonewrightCommandLine, AnyArgumentCountButOneShowsTheUsage)
{
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    for (const std::string arguments : {"", "song.mod song.mod", "a b c"}) {
        run_result run = tonewright(dir, arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(run.output, usage) << arguments;
    }
    EXPECT_FALSE(file_exists(dir / "song.txt"));
    EXPECT_FALSE(file_exists(dir / "song.asm"));
}

TEST(TonewrightCommandLine, OutputNamesReplaceTheLastThreeCharacters)
{
    struct naming {
        std::string input, report, music_source;
    };
    const naming cases[] = {
        {"songs/intro.mod", "songs/intro.txt", "songs/intro.asm"},
        {"INTRO.MOD", "INTRO.txt", "INTRO.asm"},
        {"tune.mod2", "tune.mtxt", "tune.masm"},
        {"tune.xm", "tunetxt", "tuneasm"},
        {"mod.intro", "mod.intxt", "mod.inasm"},
        {"abc", "txt", "asm"},
        {"m", "txt", "asm"},
    };
    for (const naming& names : cases) {
        temp_dir dir;
        std::filesystem::create_directories(dir / "songs");
        write_module(dir / names.input, one_note_module());
        run_result run = tonewright(dir, quote(names.input));
        EXPECT_EQ(run.status, 0) << names.input;
        EXPECT_TRUE(file_exists(dir / names.report)) << names.input;
        EXPECT_TRUE(file_exists(dir / names.music_source)) << names.input;
        EXPECT_NE(run.output.find("Writing file \"" + names.report + "\"\n"), std::string::npos);
        EXPECT_NE(run.output.find("Writing file \"" + names.music_source + "\" beginning"), std::string::npos);
    }
}

// The cut never reaches into the folder ("songs/xm" would write "songstxt"
// above it) nor into a character ("S\xC3\xB4ng" would write "S\xC3txt"):
// refused before the module is read, with nothing written anywhere. A
// three-character name in a folder stays there. Windows also takes "\\"
// and ":" as separators.
TEST(TonewrightCommandLine, OutputNamesStayBesideTheModuleAndAreValidText)
{
    struct naming {
        std::string input;
        bool refused_on_linux, refused_on_windows;
        std::string report, music_source;  // when converted
    };
    const naming cases[] = {
        {"songs/xm", true, true, "", ""},
        {"a/bc", true, true, "", ""},
        {"a/b", true, true, "", ""},
        {"songs/", true, true, "", ""},
        {"xm", false, false, "txt", "asm"},
        {"songs/a.b", false, false, "songs/txt", "songs/asm"},
        {"S\xC3\xB4ng", true, true, "", ""},
        {"S\xC3\xB4n", false, false, "Stxt", "Sasm"},
        {"C:xm", false, true, "Ctxt", "Casm"},
        {"songs\\xm", false, true, "songstxt", "songsasm"},
    };
    for (const naming& test : cases) {
        temp_dir dir;
        std::filesystem::create_directories(dir / "songs");
        std::filesystem::create_directories(dir / "a");
        if (test.input.back() != '/')
            write_module(dir / test.input, one_note_module());
        run_result run = tonewright(dir, quote(test.input));
        if (on_windows() ? test.refused_on_windows : test.refused_on_linux) {
            EXPECT_EQ(run.status, 73) << test.input;
            EXPECT_EQ(run.output, banner + " >> Error: The output names cannot be made from \"" + test.input +
                                      "\": cutting its last three characters would leave its folder or split a "
                                      "character; nothing was written.\n");
            std::size_t files = 0;
            for (auto at = std::filesystem::recursive_directory_iterator(dir.path); at != decltype(at){}; ++at)
                files += at->is_regular_file() ? 1 : 0;
            EXPECT_EQ(files, test.input.back() == '/' ? 0u : 1u) << test.input;
            continue;
        }
        EXPECT_EQ(run.status, 0) << test.input << "\n" << run.output;
        EXPECT_TRUE(file_exists(dir / test.report)) << test.input;
        EXPECT_TRUE(file_exists(dir / test.music_source)) << test.input;
    }
}

TEST(TonewrightCommandLine, AnEmptyArgumentIsAPathThatCannotBeOpened)
{
    temp_dir dir;
    run_result run = tonewright(dir, "''");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, banner + "Reading file \"\"\nRuntime error 2 at $00000001\n: No such file or directory\n");
}

TEST(TonewrightCommandLine, BrightColourOnlyOnATerminal)
{
    temp_dir dir;
    run_result redirected = tonewright(dir, "");
    EXPECT_EQ(redirected.output.find('\x1b'), std::string::npos);

    SKIP_ON_WINDOWS("the terminal is tried on Linux only");
    SKIP_UNLESS(test_support::can_run_on_terminal(), "script (util-linux) is not installed");
    run_result on_terminal = test_support::run_in(dir, "script -qec " + quote(test_support::launch(program)) + " /dev/null");
    EXPECT_EQ(on_terminal.status, 1);
    EXPECT_EQ(on_terminal.output.rfind("\x1b[1mTonewright v1.04", 0), 0u) << on_terminal.output;
}

// A report left by an earlier run stays as it was.
TEST(TonewrightCommandLine, AMissingModuleEndsWithItsErrorNumber)
{
    temp_dir dir;
    test_support::write_file(dir / "missing.txt", std::string("an old report\n"));
    run_result run = tonewright(dir, "missing.mod");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, banner +
                              "Reading file \"missing.mod\"\n"
                              "Runtime error 2 at $00000001\n"
                              "missing.mod: No such file or directory\n");
    EXPECT_EQ(read_file(dir / "missing.txt"), "an old report\n");
    EXPECT_FALSE(file_exists(dir / "missing.asm"));
}

// What looks like an option is a module that is not there, and the report
// says the program takes none.
TEST(TonewrightCommandLine, AnOptionIsAMissingModuleWithAHint)
{
    temp_dir dir;
    for (const std::string option : {"--help", "-h", "-"}) {
        run_result run = tonewright(dir, quote(option));
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.output, banner + "Reading file \"" + option + "\"\n"
                                       "Runtime error 2 at $00000001\n" +
                                  option + ": No such file or directory; Tonewright takes no options (see its manual page)\n")
            << option;
    }
}

TEST(TonewrightCommandLine, AFullConsoleEndsTheRunWithItsErrorNumber)
{
    SKIP_ON_WINDOWS("/dev/full is a Linux device");
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    run_result run = test_support::run_in(dir, "{ " + test_support::launch(program) + " song.mod > /dev/full; }");
    EXPECT_EQ(run.status, 28);  // no space left on the device
    EXPECT_FALSE(file_exists(dir / "song.txt"));
}

// A reader that has gone, as after "| head -1", is a failed console write:
// its error number, not death by a signal.
TEST(TonewrightCommandLine, AClosedConsolePipeEndsTheRunWithItsErrorNumber)
{
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    int status = test_support::run_with_closed_output(dir, program_command() + " song.mod");
    constexpr int broken_pipe = 32;
    if (on_windows()) {
        // Windows reports a broken pipe as EPIPE; Wine's runtime reports EINVAL.
        constexpr int invalid_argument = 22;
        EXPECT_TRUE(status == broken_pipe || status == invalid_argument) << status;
    } else {
        EXPECT_EQ(status, broken_pipe);
    }
    EXPECT_FALSE(file_exists(dir / "song.txt"));
}

// A console write that fails ends the run there, and the report starts a
// line of its own: after the banner's whole line (the second write is the
// empty line), and in the middle of a pattern's line of dots (at level 2,
// the eleventh write is the first dot after "  Pattern  0: ").
TEST(TonewrightCommandLine, AFailedConsoleWriteLeavesTheReportOnALineOfItsOwn)
{
    SKIP_ON_WINDOWS("strace traces Linux programs");
    SKIP_UNLESS(test_support::can_trace(), "strace is not installed or may not trace here");
    struct failed_write {
        std::string program;
        int write;
        std::string before;
    };
    const failed_write cases[] = {
        {program, 2, "Tonewright v1.04 - 03.08.2007 by the Tonewright developers\n"},
        {TONEWRIGHT_LEVEL2_PROGRAM, 11,
         banner + reading_lines("song.mod").substr(0, reading_lines("song.mod").find("done.")) + "  Pattern  0: \n"},
    };
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    for (const failed_write& test : cases) {
        run_result run = test_support::run_in(
            dir, test_support::with_injected_fault(test_support::launch(test.program) + " song.mod",
                                                   "write:error=ENOSPC:when=" + std::to_string(test.write)));
        EXPECT_EQ(run.status, 28) << test.write;
        EXPECT_EQ(run.output, test.before + "Runtime error 28 at $00000003\n"
                                            "standard output: No space left on device\n")
            << test.write;
    }
}

// Names in any script, emoji among them, and a path beyond the 260
// characters Windows once allowed: the same files and console as for a
// plain name. Windows takes them from its UTF-16 command line.
TEST(TonewrightCommandLine, NamesInAnyScriptAndLongPathsGiveTheSameFiles)
{
    temp_dir dir;
    write_module(dir / "plain.mod", one_note_module());
    ASSERT_EQ(tonewright(dir, "plain.mod").status, 0);
    const std::string long_folder = (dir.path / std::string(100, 'a') / std::string(100, 'b')).string();
    std::filesystem::create_directories(long_folder);
    const std::string stems[] = {"\xE6\x9B\xB2.",                                 // Chinese
                                 "\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.",  // Cyrillic
                                 "\xF0\x9F\x8E\xB5 tune.",                       // an emoji
                                 long_folder + "/" + std::string(100, 'c') + "."};
    ASSERT_GT(stems[3].size(), 300u);
    for (const std::string& stem : stems) {
        write_module(stem[0] == '/' ? stem + "mod" : dir / (stem + "mod"), one_note_module());
        run_result run = tonewright(dir, quote(stem + "mod"));
        EXPECT_EQ(run.status, 0) << stem;
        if (stem.size() < 200) {
            EXPECT_EQ(run.output, full_run(stem)) << stem;
        }
        std::string written = stem[0] == '/' ? stem : dir / stem;
        EXPECT_EQ(read_file(written + "txt"), read_file(dir / "plain.txt")) << stem;
        EXPECT_EQ(read_file(written + "asm"), read_file(dir / "plain.asm")) << stem;
    }
}

// Windows' start-up could expand "*" and "?" in an argument into the names
// that match; the module's name is taken as it is given instead.
TEST(TonewrightCommandLine, WildcardsInTheArgumentAreTakenAsGiven)
{
    temp_dir dir;
    write_module(dir / "a.mod", one_note_module());
    write_module(dir / "b.mod", one_note_module());
    for (const std::string pattern : {"*.mod", "?.mod"}) {
        run_result run = tonewright(dir, quote(pattern));
        EXPECT_NE(run.status, 0) << pattern;
        EXPECT_EQ(run.output.find(banner + "Reading file \"" + pattern + "\"\n"), 0u) << run.output;
    }
    EXPECT_FALSE(file_exists(dir / "a.txt"));
}

// Paths longer than a console line: the files are still the right ones, the
// console lines are cut at 255 characters.
TEST(TonewrightCommandLine, LongPathsAreUsedWholeAndShownCut)
{
    temp_dir dir;
    std::string folder = std::string(120, 'f') + "/" + std::string(120, 'g');
    std::filesystem::create_directories(dir / folder);
    std::string input = folder + "/" + std::string(40, 's') + ".mod";
    write_module(dir / input, one_note_module());
    std::string stem = input.substr(0, input.size() - 3);

    run_result run = tonewright(dir, quote(input));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(file_exists(dir / (stem + "txt")));
    EXPECT_TRUE(file_exists(dir / (stem + "asm")));
    std::string reading = ("Reading file \"" + input + "\"").substr(0, 255) + "\n";
    std::string writing = ("Writing file \"" + stem + "txt\"").substr(0, 255) + "\n";
    std::string announcing = ("Writing file \"" + stem + "asm\" beginning from $1100").substr(0, 255) + "\n";
    EXPECT_NE(run.output.find(reading), std::string::npos);
    EXPECT_NE(run.output.find(writing), std::string::npos);
    EXPECT_NE(run.output.find(announcing), std::string::npos);
}

// A path the system cannot open at all is still announced before it fails,
// however long it is: no output name is made from it.
TEST(TonewrightCommandLine, APathTooLongToOpenFailsAfterItsReadingLine)
{
    for (std::size_t length : {4096u, 20000u}) {
        temp_dir dir;
        std::string input = std::string(length, 'p');
        run_result run = tonewright(dir, input);
        system_error error = long_name_error(length);
        EXPECT_EQ(run.status, error.number) << length;
        EXPECT_EQ(run.output, banner + ("Reading file \"" + input).substr(0, 255) + "\n" + "Runtime error " +
                                  std::to_string(error.number) + " at $00000001\n" + input + ": " + error.text +
                                  "\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << length;
    }
}

TEST(TonewrightCommandLine, AnOutputNameThatIsTheInputIsRefused)
{
    struct overlap {
        std::string input, line;
    };
    const overlap cases[] = {
        {"notes.txt", " >> Error: The report file \"notes.txt\" would overwrite the input file; nothing was written.\n"},
        {"tune.asm", " >> Error: The music source file \"tune.asm\" would overwrite the input file; nothing was written.\n"},
        {"asm", " >> Error: The music source file \"asm\" would overwrite the input file; nothing was written.\n"},
    };
    for (const overlap& test : cases) {
        temp_dir dir;
        std::vector<std::uint8_t> bytes = mb::build(one_note_module());
        test_support::write_file(dir / test.input, bytes);
        run_result run = tonewright(dir, quote(test.input));
        EXPECT_EQ(run.status, 73) << test.input;
        EXPECT_EQ(run.output, banner + test.line);
        EXPECT_EQ(read_file(dir / test.input), std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << test.input;
    }
}

TEST(TonewrightCommandLine, AnOutputLinkedToTheInputIsRefused)
{
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    std::filesystem::create_symlink("song.mod", dir / "song.txt");
    std::string before = read_file(dir / "song.mod");
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 73);
    EXPECT_EQ(run.output, banner +
                              " >> Error: The report file \"song.txt\" would overwrite the input file; "
                              "nothing was written.\n");
    EXPECT_EQ(read_file(dir / "song.mod"), before);
    EXPECT_FALSE(file_exists(dir / "song.asm"));
}

}  // namespace
