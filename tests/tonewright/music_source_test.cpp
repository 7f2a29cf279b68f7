// The music source: whole files and whole console output for modules built
// here, and every file assembled by a real assembler and read back byte by
// byte against the notes that went in.

#include "tests/assembler.h"
#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using namespace tonewright_session;
namespace mb = module_builder;
using test_support::read_file;

// The first two lines of every music source; whole-file expectations start with it, so the text
// must match byte for byte, version and all.
const std::string header =
    ";--- music data [created with Tonewright v1.04 - 03.08.2007 by the Tonewright developers] ---\n"
    "\n";

// Keeps only the low byte before formatting, so 300 (0x12C) gives "2C"; it builds the pattern
// labels and the jump positions the tests search for.
std::string hex2(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// A row with no note is the byte $00 followed by the row end $02, with the row number in hex as
// its comment: row 10 gives "; $0A".
std::string empty_row(int row)
{
    return "\tFCB\t$00,\t\t\t$02\t; $" + hex2(row) + "\n";
}

// A pattern block: the given row lines where the pattern has notes, empty
// rows everywhere else.
std::string block(int pattern, const std::map<int, std::string>& rows)
{
    // Each block starts with its label and the two words adsr and twang, which the assembled check
    // reads back as the four bytes before the rows.
    std::string text = "pattern" + hex2(pattern) + ":\n\tFDB\tadsr\n\tFDB\ttwang\n\n";
    // All 64 rows are written, whether or not the pattern has notes there.
    for (int row = 0; row < 64; ++row)
        text += rows.count(row) ? rows.at(row) : empty_row(row);
    // After row 63 comes the end marker, the bytes $00 and $80.
    return text + "\tFCB\t$00,\t$80\t; end-marker\n\n";
}

// Patterns 5, 2, 5 with a jump to position 2; patterns 0, 1, 3 and 4 are
// silent and not played.
mb::module five_two_five()
{
    mb::module module;
    // Three positions play pattern 5, then 2, then 5 again; pattern 5 must still appear only once,
    // as a single block.
    module.song_length = 3;
    module.order = {5, 2, 5};
    // Six patterns exist so that every entry of the order names one; 0, 1, 3 and 4 stay silent and
    // get no block.
    for (int pattern = 0; pattern <= 5; ++pattern)
        module.patterns.push_back(mb::empty_pattern());
    // Row 0 of pattern 2: note 36 on voice 0 gives 36 - 24 = 12 = $0C, and $80 is added because
    // voice 2 also plays, giving $8C; instrument 1 on voice 2 is written as the drum byte $7F.
    mb::set_cell(module, 2, 0, 0, {5, mb::period_of(36), 0, 0});
    mb::set_cell(module, 2, 0, 2, {1, mb::period_of(40), 0, 0});
    mb::set_cell(module, 2, 5, 0, {5, mb::period_of(36), 0, 0});
    mb::set_cell(module, 2, 5, 2, {1, mb::period_of(48), 0, 0});
    // Voice 3 is not converted, so this row comes out as an empty row.
    mb::set_cell(module, 2, 9, 3, {6, mb::period_of(50), 0, 0});    // voice 3 only: an empty row
    // Note 0 is below 24 and keeps its value, so the lone byte is $00; it is warned about as too
    // low and also as lost, because $00 starts an empty row.
    mb::set_cell(module, 2, 10, 1, {0, mb::period_of(0), 0, 0});    // C-1: too low
    // Note 83 gives 83 - 24 = 59 = $3B, the highest byte a note can take.
    mb::set_cell(module, 2, 63, 0, {4, mb::period_of(83), 0, 0});   // H-7, the highest
    // Instrument 1 with voices 1 and 2 still to come gives $7F | $80 = $FF; voice 1, note 40,
    // gives $10 | $80 = $90; voice 2, instrument 2, gives the drum $41.
    mb::set_cell(module, 5, 0, 0, {1, mb::period_of(30), 0, 0});    // bass drum, more to come
    mb::set_cell(module, 5, 0, 1, {9, mb::period_of(40), 0, 0});
    mb::set_cell(module, 5, 0, 2, {2, mb::period_of(45), 0, 0});
    // Note 24 gives $00 and stands alone in its row, so it is lost just like the too-low note.
    mb::set_cell(module, 5, 32, 0, {7, mb::period_of(24), 0, 0});   // C-3, plain: as an empty row
    mb::set_cell(module, 5, 33, 2, {3, mb::period_of(60), 0, 0});   // snare alone
    // Note 34 gives $0A, raised to $8A because voice 2 follows; note 35 gives $0B.
    mb::set_cell(module, 5, 40, 1, {0, mb::period_of(34), 0, 0});
    mb::set_cell(module, 5, 40, 2, {0, mb::period_of(35), 0, 0});
    // The effect B jump on voice 3 is still read: it sets loopPosition to $02, although the
    // voice's notes are ignored.
    mb::set_cell(module, 5, 63, 3, {0, 0, 0xB, 0x02});
    return module;
}

TEST(MusicSource, PatternsInAscendingOrderWithTheirRowBytes)
{
    temp_dir dir;
    write_module(dir / "song.mod", five_two_five());
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 0);
    // The warnings come in pattern order (2 before 5), whatever the order of play.
    EXPECT_EQ(run.output, full_run("song.", too_low(2, 1, 10) + lost(2, 1, 10) + lost(5, 0, 32)));

    const std::string expected =
        header +
        "songLength\tEQU\t$03\n"
        "loopPosition\tEQU\t$02\n"
        "\n"
        ";;;;;;;;;;   Pattern  ; Part\n"
        "script:\n"
        "\tFDB\tpattern05, part1, init_part1\n"
        "\tFDB\tpattern02, part1, init_part1\n"
        "\tFDB\tpattern05, part1, init_part1\n"
        "\n" +
        block(2, {{0, "\tFCB\t$8C,\t\t$7F,\t$02\t; $00\n"},
                  {5, "\tFCB\t$8C,\t\t$7F,\t$02\t; $05\n"},
                  {10, "\tFCB\t\t$00,\t\t$02\t; $0A\n"},
                  {63, "\tFCB\t$3B,\t\t\t$02\t; $3F\n"}}) +
        block(5, {{0, "\tFCB\t$FF,\t$90,\t$41,\t$02\t; $00\n"},
                  {33, "\tFCB\t\t\t$6F,\t$02\t; $21\n"},
                  {40, "\tFCB\t\t$8A,\t$0B,\t$02\t; $28\n"}});
    EXPECT_EQ(read_file(dir / "song.asm"), expected);
}

// With song length 0, nothing is played, so not even the pattern holding the note gets a block.
TEST(MusicSource, AnEmptySongHasNoScriptAndNoBlocks)
{
    temp_dir dir;
    mb::module module = one_note_module();
    module.song_length = 0;
    write_module(dir / "song.mod", module);
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, full_run("song."));
    EXPECT_EQ(read_file(dir / "song.asm"), header +
                                               "songLength\tEQU\t$00\n"
                                               "loopPosition\tEQU\t$00\n"
                                               "\n"
                                               ";;;;;;;;;;   Pattern  ; Part\n"
                                               "script:\n"
                                               "\n");
}

TEST(MusicSource, TooLowNotesAreWarnedInPatternRowVoiceOrder)
{
    temp_dir dir;
    mb::module module;
    module.song_length = 2;
    // The song plays pattern 1 first, yet the warnings start with pattern 0: they follow ascending
    // pattern, then row, then voice order, and the arguments are pattern, voice, row.
    module.order = {1, 0};
    // Note 23 is too low even on a drum instrument, whose byte replaces the note.
    mb::set_cell(module, 0, 7, 2, {1, mb::period_of(23), 0, 0});  // a drum, still warned
    mb::set_cell(module, 0, 7, 0, {4, mb::period_of(12), 0, 0});
    mb::set_cell(module, 0, 3, 1, {4, mb::period_of(5), 0, 0});
    mb::set_cell(module, 1, 0, 0, {4, mb::period_of(0), 0, 0});
    // Pattern 1 row 0 warns only once, for voice 0: voice 3 is never converted.
    mb::set_cell(module, 1, 0, 3, {4, mb::period_of(0), 0, 0});   // voice 3: never looked at
    write_module(dir / "song.mod", module);
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, full_run("song.", too_low(0, 1, 3) + too_low(0, 0, 7) + too_low(0, 2, 7) +
                                                too_low(1, 0, 0) + lost(1, 0, 0)));
    std::string source = read_file(dir / "song.asm");
    // Row 7: note 12 on voice 0 stays $0C, raised to $8C by the drum on voice 2.
    EXPECT_NE(source.find("\tFCB\t$8C,\t\t$7F,\t$02\t; $07\n"), std::string::npos);
    EXPECT_NE(source.find("\tFCB\t\t$05,\t\t$02\t; $03\n"), std::string::npos);
    // This line is exactly what an empty row 0 looks like, which is why the lone $00 note of
    // pattern 1 is warned about as lost.
    EXPECT_NE(source.find("\tFCB\t$00,\t\t\t$02\t; $00\n"), std::string::npos);
}

// A jump to a position the song does not have: the driver would read past
// the script, so the music source loops to the start and says so; the
// report keeps the jump as read.
TEST(MusicSource, ALoopBeyondTheSongLoopsToTheStart)
{
    struct loop_case {
        int song_length;
        int jump;
        const char* written;  // the loopPosition value
        std::string caution;
    };
    const std::string beyond = " >> Caution: The loop position $";
    // A jump is kept when it is below the song length: length 3 allows $02 but not $03. With
    // length 0 the last position is still given as $00, and with 128 positions, jump 127 stays.
    const loop_case cases[] = {
        {3, 2, "$02", ""},
        {3, 3, "$00", beyond + "03 is beyond the song's last position $02; the music source loops to position $00.\n"},
        {0, 5, "$00", beyond + "05 is beyond the song's last position $00; the music source loops to position $00.\n"},
        {128, 127, "$7F", ""},
    };
    for (const loop_case& test : cases) {
        temp_dir dir;
        mb::module module;
        module.song_length = test.song_length;
        // A jump placed on voice 3 at the last row of pattern 0, the only pattern played.
        mb::set_cell(module, 0, 63, 3, {0, 0, 0xB, test.jump});
        write_module(dir / "song.mod", module);
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 0) << test.jump;
        EXPECT_EQ(run.output, full_run("song.", "", test.caution)) << test.jump;
        EXPECT_NE(read_file(dir / "song.asm").find(std::string("loopPosition\tEQU\t") + test.written + "\n"),
                  std::string::npos)
            << test.jump;
        // The report shows the jump as read, even where the music source writes $00.
        EXPECT_NE(read_file(dir / "song.txt").find("Finally, song jumps to pattern position: $" + hex2(test.jump)),
                  std::string::npos)
            << test.jump;
    }
}

// A row's bytes are its notes in voice order, and $00 also starts an empty
// row: a lone note whose byte is $00 is never played, and is warned about.
TEST(MusicSource, ALoneNoteWrittenAs00IsWarnedAboutAsLost)
{
    struct note {
        int voice;
        mb::cell cell;
    };
    struct lone_case {
        std::vector<note> notes;
        std::string warnings;
        std::string row;
    };
    // Note 24 with an instrument outside 1 to 3 gives the byte $00.
    const mb::cell c3{5, mb::period_of(24), 0, 0};
    // $00 alone in any voice is lost; the drum $41 is not; with voice 2 after it, voice 0's $00
    // becomes $80 and the row is kept; voice 3 does not count as a note after voice 0.
    const lone_case cases[] = {
        {{{0, c3}}, lost(0, 0, 0), "\tFCB\t$00,\t\t\t$02\t; $00\n"},
        {{{1, c3}}, lost(0, 1, 0), "\tFCB\t\t$00,\t\t$02\t; $00\n"},
        {{{2, c3}}, lost(0, 2, 0), "\tFCB\t\t\t$00,\t$02\t; $00\n"},
        {{{1, {5, mb::period_of(0), 0, 0}}}, too_low(0, 1, 0) + lost(0, 1, 0), "\tFCB\t\t$00,\t\t$02\t; $00\n"},
        {{{0, {2, mb::period_of(24), 0, 0}}}, "", "\tFCB\t$41,\t\t\t$02\t; $00\n"},
        {{{0, c3}, {2, c3}}, "", "\tFCB\t$80,\t\t$00,\t$02\t; $00\n"},
        {{{0, c3}, {3, c3}}, lost(0, 0, 0), "\tFCB\t$00,\t\t\t$02\t; $00\n"},
    };
    for (const lone_case& test : cases) {
        temp_dir dir;
        mb::module module;
        module.song_length = 1;
        for (const note& played : test.notes)
            mb::set_cell(module, 0, 0, played.voice, played.cell);
        write_module(dir / "song.mod", module);
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 0) << test.row;
        EXPECT_EQ(run.output, full_run("song.", test.warnings)) << test.row;
        // The expected row must follow the twang line directly, so it is row 0 of the block and
        // not another row with the same text.
        EXPECT_NE(read_file(dir / "song.asm").find("\tFDB\ttwang\n\n" + test.row), std::string::npos) << test.row;
    }
}

TEST(MusicSource, AFileThatCannotBeCreatedEndsTheRunAfterTheReport)
{
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    // A folder where song.asm should be makes its creation fail; the report is written first and
    // must survive.
    std::filesystem::create_directory(dir / "song.asm");
    run_result run = tonewright(dir, "song.mod");
    system_error error = folder_error();
    // The exit status is the system's error number for that failure, taken from folder_error.
    EXPECT_EQ(run.status, error.number);
    EXPECT_EQ(run.output, banner + reading_lines("song.mod") + report_lines("song.txt") +
                              "Writing file \"song.asm\" beginning from $1100\n\n"
                              "Runtime error " + std::to_string(error.number) + " at $00000001\n"
                              "song.asm: " + error.text + "\n");
    EXPECT_TRUE(test_support::file_exists(dir / "song.txt"));
}

TEST(MusicSource, AFullDeviceEndsTheRunWithoutTheSummary)
{
    SKIP_ON_WINDOWS("/dev/full is a Linux device");
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    temp_dir dir;
    write_module(dir / "song.mod", one_note_module());
    // Writes to /dev/full fail with ENOSPC, error 28, which becomes the exit status.
    std::filesystem::create_symlink("/dev/full", dir / "song.asm");
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 28);
    // Where the write fails depends on the stream's buffer; what follows it does not.
    std::string before = banner + reading_lines("song.mod") + report_lines("song.txt") +
                         "Writing file \"song.asm\" beginning from $1100\n\nWriting section \"Patterns\"\n";
    const std::string report = "song.asm: No space left on device\n";
    EXPECT_EQ(run.output.rfind(before, 0), 0u) << run.output;
    // The error line, "Runtime error 28 at $0000000" plus one more digit and a newline, is 30
    // characters long and must stand directly before the final report line; its last digit is left
    // unchecked.
    EXPECT_EQ(run.output.find("Runtime error 28 at $0000000"), run.output.size() - report.size() - 30) << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - report.size()), report);
    // The report, finished before, stays whole; the device is the user's and stays.
    temp_dir plain;
    write_module(plain / "song.mod", one_note_module());
    ASSERT_EQ(tonewright(plain, "song.mod").status, 0);
    // The report, written completely before the music source, matches the report of a run on an
    // ordinary folder.
    EXPECT_EQ(read_file(dir / "song.txt"), read_file(plain / "song.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / "song.asm")));
}

// Assembled and read back: the bytes each row must hold, worked out here
// from the notes the module was built with.

std::vector<std::uint8_t> expected_row_bytes(const mb::module& module, int pattern, int row)
{
    // The bytes that replace a note for instruments 1, 2 and 3, in that order.
    const std::uint8_t drums[] = {0x7F, 0x41, 0x6F};
    int notes[3];
    bool any = false;
    for (int voice = 0; voice < 3; ++voice) {
        // Cells are stored four channels per row, and only channels 0 to 2 are read; a negative
        // note counts as no note.
        notes[voice] = mb::note_of(module.patterns[pattern][row * 4 + voice].period);
        any = any || notes[voice] >= 0;
    }
    std::vector<std::uint8_t> bytes;
    // A row without a note gets the single $00 byte of an empty row.
    if (!any)
        bytes.push_back(0x00);
    for (int voice = 0; voice < 3; ++voice) {
        if (notes[voice] < 0)
            continue;
        int instrument = module.patterns[pattern][row * 4 + voice].instrument;
        // Notes from 24 upward are moved down by 24, so 36 gives 12; lower notes keep their value.
        std::uint8_t byte = static_cast<std::uint8_t>(notes[voice] < 24 ? notes[voice] : notes[voice] - 24);
        if (instrument >= 1 && instrument <= 3)
            byte = drums[instrument - 1];
        // $80 marks a note with another note after it in the same row.
        for (int later = voice + 1; later < 3; ++later)
            if (notes[later] >= 0)
                byte |= 0x80;
        bytes.push_back(byte);
    }
    // Every row ends with $02.
    bytes.push_back(0x02);
    return bytes;
}

// Reads a word with its high byte first at an address counted from the assembler's origin: the
// bytes $11 and $20 give 0x1120.
void expect_word(const std::vector<std::uint8_t>& image, unsigned address, unsigned value, const std::string& what)
{
    std::size_t at = address - assembler::origin;
    ASSERT_LT(at + 1, image.size()) << what;
    EXPECT_EQ(image[at] * 256u + image[at + 1], value) << what;
}

// Assembles the converter's music source for the module and checks every byte.
void expect_assembles_to_its_notes(const mb::module& module)
{
    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    temp_dir dir;
    write_module(dir / "song.mod", module);
    ASSERT_EQ(tonewright(dir, "song.mod").status, 0);
    assembler::assembly assembly = assembler::assemble(dir, assembler::music_source_wrapper("song.asm"));
    ASSERT_TRUE(assembly.assembled) << assembly.log;
    const std::vector<std::uint8_t>& image = assembly.bytes;

    EXPECT_EQ(assembly.symbols.at("songLength"), static_cast<unsigned>(module.song_length));
    unsigned script = assembly.symbols.at("script");
    // The script is the first thing in the image, so it starts at the origin.
    EXPECT_EQ(script, assembler::origin);
    // Each script entry is three words, or six bytes: the pattern, part1 and init_part1.
    std::size_t expected_size = 6u * module.song_length;
    for (int position = 0; position < module.song_length; ++position) {
        unsigned entry = script + 6 * position;
        unsigned pattern = assembly.symbols.at("pattern" + hex2(module.order[position]));
        expect_word(image, entry, pattern, "script entry " + std::to_string(position));
        expect_word(image, entry + 2, assembler::part1, "part1");
        expect_word(image, entry + 4, assembler::init_part1, "init_part1");
    }
    for (int pattern = 0; pattern < static_cast<int>(module.patterns.size()); ++pattern) {
        std::string label = "pattern" + hex2(pattern);
        bool played = false;
        for (int position = 0; position < module.song_length; ++position)
            played = played || module.order[position] == pattern;
        // A label exists exactly when a position of the song plays the pattern, and it does not
        // matter how many positions do.
        ASSERT_EQ(assembly.symbols.count(label), played ? 1u : 0u) << label;
        if (!played)
            continue;
        unsigned address = assembly.symbols.at(label);
        expect_word(image, address, assembler::adsr, label + " adsr");
        expect_word(image, address + 2, assembler::twang, label + " twang");
        std::vector<std::uint8_t> expected;
        for (int row = 0; row < 64; ++row) {
            std::vector<std::uint8_t> bytes = expected_row_bytes(module, pattern, row);
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        expected.push_back(0x00);
        expected.push_back(0x80);
        // The rows start after the adsr and twang words.
        std::size_t start = address + 4 - assembler::origin;
        ASSERT_LE(start + expected.size(), image.size()) << label;
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + start, image.begin() + start + expected.size()),
                  expected)
            << label;
        // Each played pattern adds its four header bytes, its row bytes and the two end-marker
        // bytes, and nothing else.
        expected_size += 4 + expected.size();
    }
    // Any extra byte in the image, or any missing one, fails here.
    EXPECT_EQ(image.size(), expected_size);
}

TEST(MusicSourceAssembled, PatternsPlayedOutOfOrderAndTwice)
{
    expect_assembles_to_its_notes(five_two_five());
}

TEST(MusicSourceAssembled, AnEmptySong)
{
    mb::module module = one_note_module();
    module.song_length = 0;
    expect_assembles_to_its_notes(module);
}

TEST(MusicSourceAssembled, RandomNotesInstrumentsAndOrder)
{
    // A fixed seed makes the three rounds the same on every run.
    std::mt19937 random(1100);
    for (int round = 0; round < 3; ++round) {
        mb::module module;
        module.song_length = 1 + static_cast<int>(random() % 20);
        // The order is one entry longer than the song, so the check must not depend on entries
        // past the song's end.
        for (int position = 0; position < module.song_length + 1; ++position)
            module.order.push_back(static_cast<int>(random() % 6));
        for (int pattern = 0; pattern < 6; ++pattern)
            for (int row = 0; row < 64; ++row)
                for (int channel = 0; channel < 4; ++channel) {
                    // About a third of the cells stay empty.
                    if (random() % 3 == 0)
                        continue;
                    // One period in ten is any value below 4096 and need not be a note's; the rest
                    // are notes 0 to 83. Instruments 0 to 7 include the three drums.
                    int period = random() % 10 == 0 ? static_cast<int>(random() % 4096)
                                                    : mb::period_of(static_cast<int>(random() % 84));
                    mb::set_cell(module, pattern, row, channel,
                                 {static_cast<int>(random() % 8), period, 0, 0});
                }
        expect_assembles_to_its_notes(module);
    }
}

}  // namespace
