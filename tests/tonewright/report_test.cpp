// The report: a whole file compared with the expected one, and the cases
// where a listing is most easily got wrong.

#include "tests/assembler.h"
#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace tonewright_session;
namespace mb = module_builder;
using test_support::file_exists;
using test_support::read_file;

// Sample slots with and without names and lengths, a song played as 2, 0, 2
// that skips pattern 1, and cells at the edges of each column.
mb::module listing_module()
{
    mb::module module;
    // A quote and bytes above $7F test how the title is quoted in the listing.
    module.title = "Say \"hi\" \xE9t\xE9";
    module.samples[0] = {"kick", 0x0100, 0xF3, 0x40, 0x0010, 0x0020, {}};
    module.samples[1].name = "only a name";
    // A word count above 32,767 with no name.
    module.samples[2].length_words = 0x8001;
    // The sixteenth slot, filled with values at the ends of their ranges.
    module.samples[15] = {"slot sixteen", 2, 0x07, 0x7F, 0, 1, {}};
    // Index 30, the last slot, with quotes and a byte above $7F in its name.
    module.samples[30].name = "\"quoted\" \xFF";
    module.song_length = 3;
    // The song skips pattern 1, so its note must not appear in the listing.
    module.order = {2, 0, 2};
    mb::set_cell(module, 0, 0, 0, {1, mb::period_of(24), 0xC, 0x40});
    mb::set_cell(module, 1, 0, 0, {2, mb::period_of(30), 0, 0});
    mb::set_cell(module, 2, 0, 3, {31, mb::period_of(83), 0xF, 0xFF});
    // Note 0 on voice 1, row $11, gives the only warnings: too low and lost.
    mb::set_cell(module, 2, 17, 1, {0, mb::period_of(0), 0xA, 0x0F});
    // Period 564 is not the period of any note.
    mb::set_cell(module, 2, 32, 2, {16, 564, 0x3, 0x22});  // a period between two notes
    // An effect B jump to position 2 on voice 0 at the last row.
    mb::set_cell(module, 2, 63, 0, {0, 0, 0xB, 0x02});
    return module;
}

TEST(Report, WholeFileOfARunMatchesTheExpectedReport)
{
    temp_dir dir;
    write_module(dir / "listing.mod", listing_module());
    run_result run = tonewright(dir, "listing.mod");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, full_run("listing.", too_low(2, 1, 0x11) + lost(2, 1, 0x11)));
    // The expected file is stored in the fixtures folder; any change to the listing's layout shows
    // up here.
    EXPECT_EQ(read_file(dir / "listing.txt"), read_file(std::string(SOURCE_DIR) + "/tests/fixtures/listing.txt"));
}

// Word counts of 32,767, 32,768 and 65,535 in each of the three size fields:
// every size in full, up to 131,070 bytes. Sample 2, 65,536 bytes long and
// without a name, is listed.
TEST(Report, SampleSizesAreShownInFull)
{
    temp_dir dir;
    write_module(dir / "plain.mod", one_note_module());
    mb::module module = one_note_module();
    // These are the counts just below, at and at the top of 32,768 words. Each slot takes them in
    // a rotated order, so each field sees each of them; bytes are words times two, so 65535 gives
    // 131070.
    const unsigned words[] = {32767, 32768, 65535};
    for (int slot = 0; slot < 3; ++slot) {
        module.samples[slot].length_words = words[slot];
        module.samples[slot].repeat_start_words = words[(slot + 1) % 3];
        module.samples[slot].repeat_length_words = words[(slot + 2) % 3];
    }
    write_module(dir / "sizes.mod", module);
    ASSERT_EQ(tonewright(dir, "plain.mod").status, 0);
    ASSERT_EQ(tonewright(dir, "sizes.mod").status, 0);
    std::string expected = read_file(dir / "plain.txt");
    // The plain module's report lists no sample, so adding these three listings right after
    // "Samples:\n\n" (ten characters) must give the whole new report.
    expected.replace(expected.find("Samples:\n\n") + 10, 0,
                     "Sample 01: \"\"\n"
                     "Length: 65534 bytes - Finetune: $00 - Volume: $00\n"
                     "Repeat position: 65536 bytes - Repeat length: 131070 bytes\n\n"
                     "Sample 02: \"\"\n"
                     "Length: 65536 bytes - Finetune: $00 - Volume: $00\n"
                     "Repeat position: 131070 bytes - Repeat length: 65534 bytes\n\n"
                     "Sample 03: \"\"\n"
                     "Length: 131070 bytes - Finetune: $00 - Volume: $00\n"
                     "Repeat position: 65534 bytes - Repeat length: 65536 bytes\n\n");
    EXPECT_EQ(read_file(dir / "sizes.txt"), expected);
}

TEST(Report, AnEmptySongListsNoSampleNoPositionAndNoPattern)
{
    temp_dir dir;
    mb::module module = one_note_module();
    module.song_length = 0;
    write_module(dir / "song.mod", module);
    ASSERT_EQ(tonewright(dir, "song.mod").status, 0);
    std::string report = read_file(dir / "song.txt");
    // Both the sample list and the position table are empty, yet their headings and blank lines
    // stay.
    EXPECT_NE(report.find("Samples:\n\n\n\nSonglength: $00 pattern positions\n"
                          "Finally, song jumps to pattern position: $00\n\n"
                          "Pattern Position Table:\n\n\nProtracker V2.3A/3.01 Effect Commands\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Pattern 00"), std::string::npos);
    // The report still ends with three line ends, even though no pattern follows.
    EXPECT_EQ(report.substr(report.size() - 3), "\n\n\n");
}

TEST(Report, AReportThatCannotBeCreatedLeavesNoMusicSource)
{
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    // A folder in place of song.txt: the report comes first, so the run ends before the music
    // source is started.
    std::filesystem::create_directory(dir / "song.txt");
    run_result run = tonewright(dir, "song.mod");
    system_error error = folder_error();
    EXPECT_EQ(run.status, error.number);
    EXPECT_EQ(run.output, banner + reading_lines("song.mod") + "Writing file \"song.txt\"\n" + "Runtime error " +
                              std::to_string(error.number) + " at $00000001\n" + "song.txt: " + error.text + "\n");
    EXPECT_FALSE(file_exists(dir / "song.asm"));
}

TEST(Report, AReportThatCannotBeWrittenLeavesNoMusicSource)
{
    SKIP_ON_WINDOWS("/dev/full is a Linux device");
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    // /dev/full lets the report be created but fails its writes with error 28.
    std::filesystem::create_symlink("/dev/full", dir / "song.txt");
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 28);
    EXPECT_NE(run.output.find("Runtime error 28 at $00000003\nsong.txt: No space left on device\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(file_exists(dir / "song.asm"));
    // The link is left in place, not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / "song.txt")));
}

// One module, one run: the report and the music source agree on what was played.
TEST(Report, ReportAndMusicSourceOfOneRun)
{
    temp_dir dir;
    write_module(dir / "listing.mod", listing_module());
    ASSERT_EQ(tonewright(dir, "listing.mod").status, 0);
    std::string report = read_file(dir / "listing.txt");
    std::string music = read_file(dir / "listing.asm");
    // Each table line gives the position, then the pattern: 00 02, 01 00, 02 02.
    EXPECT_NE(report.find("Pattern Position Table:\n00 02\n01 00\n02 02\n\n\n"), std::string::npos);
    EXPECT_NE(music.find("script:\n\tFDB\tpattern02, part1, init_part1\n\tFDB\tpattern00, part1, init_part1\n"
                         "\tFDB\tpattern02, part1, init_part1\n\n"),
              std::string::npos);
    for (const char* pattern : {"00", "02"}) {
        EXPECT_NE(report.find(std::string("\nPattern ") + pattern + "\n"), std::string::npos) << pattern;
        EXPECT_NE(music.find(std::string("\npattern") + pattern + ":\n"), std::string::npos) << pattern;
    }
    EXPECT_EQ(report.find("Pattern 01"), std::string::npos);
    EXPECT_EQ(music.find("pattern01"), std::string::npos);
    EXPECT_NE(report.find("Finally, song jumps to pattern position: $02\n"), std::string::npos);
    EXPECT_NE(music.find("loopPosition\tEQU\t$02\n"), std::string::npos);
    // Without dasm, only the assembly step is left out; the text checks above still count.
    if (assembler::available()) {
        assembler::assembly assembly = assembler::assemble(dir, assembler::music_source_wrapper("listing.asm"));
        EXPECT_TRUE(assembly.assembled) << assembly.log;
    }
}

}  // namespace
