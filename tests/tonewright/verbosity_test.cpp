// The console at the other verbosity levels: level 0 keeps only the lines
// that are always printed, level 2 adds a line of dots for every pattern.
// The files are the same at every level.

#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

namespace {

using namespace tonewright_session;
namespace mb = module_builder;
using test_support::read_file;

const std::string caution = " >> Caution: More than one loop found in modfile, so I am taking the last one.\n";
const std::string warning = "\a*** Attention: Pattern $00 Voice $00 Position $00 is too low! ***\n";
// The last jump, to position 2, lies beyond the one-position song.
const std::string loop_caution =
    " >> Caution: The loop position $02 is beyond the song's last position $00; the music source loops to position "
    "$00.\n";

// Played: pattern 0. Read as well: patterns 1 to 100, for the scan looks one
// position past the song. Pattern 0 jumps twice, in rows 5 and 9.
mb::module jumping_module()
{
    mb::module module;
    module.song_length = 1;
    module.order = {0, 100};
    mb::set_cell(module, 0, 0, 0, {4, mb::period_of(12), 0, 0});
    mb::set_cell(module, 0, 5, 3, {0, 0, 0xB, 0x01});
    mb::set_cell(module, 0, 9, 3, {0, 0, 0xB, 0x02});
    mb::set_cell(module, 100, 0, 0, {0, 0, 0, 0});
    return module;
}

std::string run_at(const std::string& program, temp_dir& dir)
{
    write_module(dir / "song.mod", jumping_module());
    run_result run = test_support::run_in(dir, test_support::launch(program) + " song.mod");
    EXPECT_EQ(run.status, 0);
    return run.output;
}

std::string dots(int count)
{
    return std::string(static_cast<std::size_t>(count), '.');
}

TEST(Verbosity, LevelZeroPrintsOnlyWhatIsAlwaysPrinted)
{
    SKIP_ON_WINDOWS("the other verbosity levels are built for Linux only");
    temp_dir dir;
    std::string output = run_at(TONEWRIGHT_LEVEL0_PROGRAM, dir);
    EXPECT_EQ(output, banner + "Reading file \"song.mod\"\n" + caution + "Writing file \"song.txt\"\n" +
                          "Writing file \"song.asm\" beginning from $1100\n\n"
                          "Writing section \"Patterns\"\n" +
                          loop_caution + warning + summary);
}

TEST(Verbosity, LevelTwoShowsEveryPatternWithItsDots)
{
    SKIP_ON_WINDOWS("the other verbosity levels are built for Linux only");
    temp_dir dir;
    std::string output = run_at(TONEWRIGHT_LEVEL2_PROGRAM, dir);

    // The caution ends the pattern's line after the dots of row 9.
    std::string reading = "  Pattern  0: " + dots(10) + caution + dots(54) + "\n";
    for (int pattern = 1; pattern <= 100; ++pattern) {
        std::string number = std::to_string(pattern);
        reading += "  Pattern " + std::string(number.size() < 2 ? " " : "") + number + ": " + dots(64) + "\n";
    }
    std::string expected = banner + reading_lines("song.mod");
    expected.insert(expected.find("done."), reading);
    expected += report_lines("song.txt");
    expected.insert(expected.find(" Writing Protracker"), "  Pattern 00: " + dots(64) + "\n");
    expected += "Writing file \"song.asm\" beginning from $1100\n\n"
                "Writing section \"Patterns\"\n" +
                loop_caution +
                " Writing Pattern Position Table...\n"
                " Writing Patterns...\n" +
                warning + "\ndone.\n\n" + summary;
    EXPECT_EQ(output, expected);
}

TEST(Verbosity, TheFilesAreTheSameAtEveryLevel)
{
    SKIP_ON_WINDOWS("the other verbosity levels are built for Linux only");
    temp_dir quiet, normal, detailed;
    run_at(TONEWRIGHT_LEVEL0_PROGRAM, quiet);
    run_at(program, normal);
    run_at(TONEWRIGHT_LEVEL2_PROGRAM, detailed);
    for (const char* name : {"song.txt", "song.asm"}) {
        EXPECT_EQ(read_file(quiet / name), read_file(normal / name)) << name;
        EXPECT_EQ(read_file(detailed / name), read_file(normal / name)) << name;
    }
}

}  // namespace
