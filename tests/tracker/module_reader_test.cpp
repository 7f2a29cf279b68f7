/*
 * Checks read_module against files built with module_builder, by looking at what it leaves in the
 * shared song and at the text it printed into reading_log::text. Each test builds a module, maybe
 * cuts or patches its bytes, writes it into the fixture's temp folder and reads it through read(),
 * which clears the log first and returns it, so each result covers one read only. The song is
 * reset before every test, and inside loops that read more than once. Tests cover names, sample
 * fields, cell decoding, where cells land, which patterns are read, position jumps and files that
 * end early.
 */
#include "tests/module_builder.h"
#include "tests/test_support.h"
#include "tests/tracker/reading_log.h"
#include "tracker/module_reader.h"
#include "tracker/note_tables.h"
#include "tracker/song.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace mb = module_builder;
using test_support::temp_dir;

class ModuleReader : public ::testing::Test {
protected:
    // The reader fills the shared song. Resetting it matters where a test relies on untouched
    // zeros, as with pattern 8 in OnlyPatternsUpToTheHighestAreRead.
    void SetUp() override { song = Song{}; }

    // Reads the bytes as a module file and returns what the reader said
    // (tests/tracker/reading_log.h). A read that is refused or fails leaves
    // nothing behind for the next test: the module is closed.
    std::string read(const std::vector<std::uint8_t>& bytes)
    {
        // Every call writes the same path, so a test that reads several times replaces the
        // previous file each time.
        std::string path = dir / "song.mod";
        test_support::write_file(path, bytes);
        // Without this clear, count_of would also count cautions from an earlier read in the same
        // test.
        reading_log::text.clear();
        try {
            read_module(path.c_str());
        } catch (const reading_log::ended& end) {
            release_module();
            // The log up to the end shows how far the read got before it stopped.
            ADD_FAILURE() << "the read ended with " << end.line << " after:\n" << reading_log::text;
        }
        return reading_log::text;
    }

    // A module of one pattern whose first cell is stored as the given bytes.
    std::vector<std::uint8_t> with_first_cell(std::vector<std::uint8_t> bytes)
    {
        mb::module module;
        module.song_length = 1;
        module.patterns.push_back(mb::empty_pattern());
        std::vector<std::uint8_t> file = mb::build(module);
        // Patterns start at byte 1084: a 20-byte title, 31 sample headers of 30 bytes, song
        // length, restart, 128 order bytes and a 4-byte id, so 20+930+1+1+128+4.
        std::copy(bytes.begin(), bytes.end(), file.begin() + 1084);
        return file;
    }

    // The cell that with_first_cell overwrote: pattern 0, voice 0, row 0.
    const tone_type& first_cell() const { return song.patterns[0].voices[0].tones[0]; }

    temp_dir dir;
};

int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after each match, so overlapping matches would each count.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The code number is part of the text, so only whole caution lines with the right code are
// counted.
const std::string loop_caution = "caution " + std::to_string(reading_more_than_one_loop) +
                                 ": More than one loop found in modfile, so I am taking the last one.\n";
const std::string early_end_caution = "caution " + std::to_string(reading_ends_early) +
                                      ": The modfile ends early; missing data repeats the last bytes read.\n";

TEST_F(ModuleReader, StringsSkipZeroBytesAndKeepEverythingElse)
{
    mb::module module;
    module.title = std::string("Intro\0\"x\"\xE9", 10);
    module.samples[0].name = std::string("KICK\0" "2", 6);
    module.samples[1].name = std::string("A\tB", 3);
    module.patterns.push_back(mb::empty_pattern());
    read(mb::build(module));
    // The zero after "Intro" is dropped, and the bytes after it are kept, including the high byte
    // 0xE9.
    EXPECT_STREQ(song.song_name.text, "Intro\"x\"\xE9");
    // Song samples are numbered from 1: the builder's samples[0] is song.samples[1].
    EXPECT_STREQ(song.samples[1].name.text, "KICK2");
    EXPECT_STREQ(song.samples[2].name.text, "A\tB");
    EXPECT_STREQ(song.samples[3].name.text, "");
    EXPECT_STREQ(song.tracker_id.text, "M.K.");
}

TEST_F(ModuleReader, EmptyTitleAndTrackerId)
{
    mb::module module;
    module.tracker_id = std::string(4, '\0');
    module.patterns.push_back(mb::empty_pattern());
    read(mb::build(module));
    EXPECT_STREQ(song.song_name.text, "");
    EXPECT_STREQ(song.tracker_id.text, "");
}

// Word counts up to 65,535 give up to 131,070 bytes, in all three fields.
TEST_F(ModuleReader, WordsAreDoubledInFull)
{
    struct doubled {
        unsigned words;
        std::uint32_t bytes;
    };
    // For example, 0x1234 words is 4660, which doubles to 9320 bytes. 65535 doubles to 131070,
    // which needs more than 16 bits.
    const doubled cases[] = {{0, 0}, {1, 2}, {0x1234, 9320}, {32767, 65534}, {32768, 65536}, {65535, 131070}};
    mb::module module;
    int slot = 0;
    for (const doubled& test : cases) {
        // Each case fills three samples in a row, one per field, so the six cases use samples 0 to
        // 17.
        module.samples[slot++].length_words = test.words;
        module.samples[slot++].repeat_start_words = test.words;
        module.samples[slot++].repeat_length_words = test.words;
    }
    module.patterns.push_back(mb::empty_pattern());
    read(mb::build(module));
    slot = 1;
    for (const doubled& test : cases) {
        EXPECT_EQ(song.samples[slot++].length, test.bytes) << test.words;
        EXPECT_EQ(song.samples[slot++].repeat_position, test.bytes) << test.words;
        EXPECT_EQ(song.samples[slot++].repeat_length, test.bytes) << test.words;
    }
}

TEST_F(ModuleReader, FinetuneKeepsItsLowNibbleAndVolumeStaysAsStored)
{
    mb::module module;
    module.samples[0].finetune = 0xF3;
    module.samples[1].finetune = 0x0F;
    module.samples[2].volume = 0x7F;
    module.samples[30].volume = 64;
    module.patterns.push_back(mb::empty_pattern());
    read(mb::build(module));
    // 0xF3 keeps 3 and 0x0F keeps 15. A volume of 0x7F is not cut to 64 and reads as 127.
    EXPECT_EQ(song.samples[1].finetune, 3);
    EXPECT_EQ(song.samples[2].finetune, 15);
    EXPECT_EQ(song.samples[3].finetune, 0);
    EXPECT_EQ(song.samples[3].volume, 127);
    EXPECT_EQ(song.samples[31].volume, 64);
}

TEST_F(ModuleReader, DecodesACellIntoItsFields)
{
    // Byte 0 high nibble 0 and byte 2 high nibble 1 give instrument 1. Byte 0 low nibble and byte
    // 1 give period 0x1AC = 428, which maps to note 36.
    read(with_first_cell({0x01, 0xAC, 0x10, 0x00}));
    EXPECT_EQ(first_cell().instrument, 1);
    EXPECT_EQ(first_cell().period, 428);
    EXPECT_EQ(first_cell().note, 36);
    EXPECT_EQ(first_cell().effect, 0);
    EXPECT_EQ(first_cell().effect_x, 0);
    EXPECT_EQ(first_cell().effect_y, 0);

    // Instrument is 0x10|0x5 = 21 and period is 0x234 = 564, which no note has, so the note is
    // off_note. Bytes 2 and 3 give effect 6, x 7 and y 8.
    read(with_first_cell({0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(first_cell().instrument, 21);
    EXPECT_EQ(first_cell().period, 564);
    EXPECT_EQ(first_cell().note, off_note);
    EXPECT_EQ(first_cell().effect, 6);
    EXPECT_EQ(first_cell().effect_x, 7);
    EXPECT_EQ(first_cell().effect_y, 8);

    // Period 0 also reads as off_note.
    read(with_first_cell({0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(first_cell().instrument, 0);
    EXPECT_EQ(first_cell().period, 0);
    EXPECT_EQ(first_cell().note, off_note);

    // 0xF0 and 0xFF give instrument 0xFF. Period 0x01C = 28 still maps to a note, 83.
    read(with_first_cell({0xF0, 0x1C, 0xFF, 0xFF}));
    EXPECT_EQ(first_cell().instrument, 0xFF);
    EXPECT_EQ(first_cell().period, 28);
    EXPECT_EQ(first_cell().note, 83);
    EXPECT_EQ(first_cell().effect, 15);
}

TEST_F(ModuleReader, CellsLandInTheirPatternVoiceAndRow)
{
    mb::module module;
    module.song_length = 2;
    module.order = {0, 1};
    mb::set_cell(module, 1, 63, 3, {7, mb::period_of(40), 0xC, 0x20});
    mb::set_cell(module, 1, 2, 1, {16, mb::period_of(24), 0, 0});
    read(mb::build(module));
    // set_cell takes the row before the channel, while the song is indexed voice first, then row.
    // This is the last cell of pattern 1.
    const tone_type& last = song.patterns[1].voices[3].tones[63];
    EXPECT_EQ(last.instrument, 7);
    EXPECT_EQ(last.note, 40);
    EXPECT_EQ(last.effect, 0xC);
    // The parameter 0x20 splits into x 2 and y 0.
    EXPECT_EQ(last.effect_x, 2);
    EXPECT_EQ(song.patterns[1].voices[1].tones[2].instrument, 16);
    EXPECT_EQ(song.patterns[1].voices[1].tones[2].note, 24);
    EXPECT_EQ(song.patterns[0].voices[0].tones[0].note, off_note);
}

TEST_F(ModuleReader, OnlyPatternsUpToTheHighestAreRead)
{
    mb::module module;
    module.song_length = 3;
    // Position 3 lies past the song length of 3, yet its pattern 7 sets the highest pattern.
    // Pattern 7 holds note 24+7 = 31.
    module.order = {0, 1, 2, 7};
    for (int pattern = 0; pattern < 9; ++pattern)
        mb::set_cell(module, pattern, 0, 0, {1, mb::period_of(24 + pattern), 0, 0});
    read(mb::build(module));
    EXPECT_EQ(song.highest_pattern, 7);
    EXPECT_EQ(song.patterns[7].voices[0].tones[0].note, 31);
    EXPECT_EQ(song.patterns[8].voices[0].tones[0].note, 0);  // never read: still zero
}

struct jump_case {
    const char* name;
    std::vector<int> parameters;  // position jumps in reading order
    int loop_position;
    int cautions;
};

TEST_F(ModuleReader, TheLastPositionJumpWinsWithACautionForEachReplacedOne)
{
    // A replaced loop position of 0 draws no caution, which is why "B00 then B04" counts none.
    // Replacing 4 with 4 still counts one.
    const jump_case cases[] = {
        {"none", {}, 0, 0},
        {"one", {0x05}, 5, 0},
        {"B05 then B03", {0x05, 0x03}, 3, 1},
        {"B00 then B04", {0x00, 0x04}, 4, 0},
        {"B04 then B04", {0x04, 0x04}, 4, 1},
        {"three", {0x01, 0x02, 0x13}, 0x13, 2},
    };
    for (const jump_case& test : cases) {
        // Reset inside the loop because each case reads into the same song.
        song = Song{};
        mb::module module;
        module.song_length = 2;
        module.order = {0, 1};
        module.patterns = {mb::empty_pattern(), mb::empty_pattern()};
        int jump = 0;
        for (int parameter : test.parameters) {
            // The first jump in pattern 0, later ones in pattern 1, channel 3.
            mb::set_cell(module, jump == 0 ? 0 : 1, 10 + jump, 3, {0, 0, 11, parameter});
            ++jump;
        }
        std::string printed = read(mb::build(module));
        EXPECT_EQ(song.loop_position, test.loop_position) << test.name;
        EXPECT_EQ(count_of(printed, loop_caution), test.cautions) << test.name;
    }
}

TEST_F(ModuleReader, AJumpInAPatternThatIsNotPlayedCountsToo)
{
    mb::module module;
    module.song_length = 1;
    // Only the order entry makes pattern 1 read; the song length of 1 leaves it unplayed.
    module.order = {0, 1};  // position 1 is read, not played
    module.patterns = {mb::empty_pattern(), mb::empty_pattern()};
    mb::set_cell(module, 1, 0, 0, {0, 0, 11, 0x07});
    read(mb::build(module));
    EXPECT_EQ(song.loop_position, 7);
}

// Truncated files: the reader fills what the file lacks from the bytes it read last.

mb::module two_pattern_module()
{
    mb::module module;
    module.title = "Cut";
    // With all 22 bytes used the name has no zero padding, so a repeated name byte is a visible
    // letter.
    module.samples[30].name = "ABCDEFGHIJKLMNOPQRSTUV";  // all 22 bytes used
    module.song_length = 2;
    module.order = {0, 1};
    mb::set_cell(module, 1, 0, 0, {0, 0, 0, 0});
    mb::set_cell(module, 0, 0, 0, {0x12, mb::period_of(36), 0xC, 0x40});
    mb::set_cell(module, 0, 0, 1, {0x05, mb::period_of(48), 0x0, 0x00});
    return module;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

TEST_F(ModuleReader, AFileShorterThanTheSampleHeadersEndsWithError100)
{
    // Song length sits at byte 950, so 949 bytes stop inside the last sample header.
    std::vector<std::uint8_t> bytes = cut(mb::build(two_pattern_module()), 949);
    std::string path = dir / "short.mod";
    test_support::write_file(path, bytes);
    int error_number = 0;
    try {
        read_module(path.c_str());
    } catch (const reading_log::ended& end) {
        error_number = end.error_number;
    }
    // read_module is called directly here, not through read(), so the module is released in every
    // case.
    release_module();
    EXPECT_EQ(error_number, 100);
}

TEST_F(ModuleReader, AFileEndingAtTheSongLengthReadsAsAnEmptySong)
{
    // 950 bytes end just before the song-length byte, so the length and the order stay zero.
    std::string printed = read(cut(mb::build(two_pattern_module()), 950));
    EXPECT_EQ(song.song_length, 0);
    EXPECT_EQ(song.highest_pattern, 0);
    // Each missing id byte repeats the last name byte read: the V of sample 31.
    EXPECT_STREQ(song.tracker_id.text, "VVVV");
    EXPECT_NE(printed.find(early_end_caution + "done.\n"), std::string::npos);
}

TEST_F(ModuleReader, AFileEndingInsideTheOrderTableKeepsZeroEntries)
{
    mb::module module = two_pattern_module();
    module.song_length = 5;
    module.order = {1, 1, 1, 1, 1};
    // 950 is the song length and 951 the restart byte, so 952+3 keeps order positions 0 to 2.
    // Positions 3 and 4 stay 0, and the highest pattern remains 1.
    read(cut(mb::build(module), 952 + 3));
    EXPECT_EQ(song.song_length, 5);
    EXPECT_EQ(song.pattern_positions[2], 1);
    EXPECT_EQ(song.pattern_positions[3], 0);
    EXPECT_EQ(song.highest_pattern, 1);
}

TEST_F(ModuleReader, AFileEndingInsideTheTrackerIdRepeatsItsLastByte)
{
    // 1082 keeps "M." of the id, and the missing two bytes repeat the '.' to give "M...".
    std::string printed = read(cut(mb::build(two_pattern_module()), 1080 + 2));
    EXPECT_STREQ(song.tracker_id.text, "M...");
    EXPECT_EQ(count_of(printed, early_end_caution), 1);
}

TEST_F(ModuleReader, AFileEndingInsideACellFinishesItFromTheCellBefore)
{
    mb::module module = two_pattern_module();
    std::vector<std::uint8_t> bytes = mb::build(module);
    // The file ends after the first two bytes of channel 1's cell in row 0.
    std::string printed = read(cut(bytes, 1084 + 4 + 2));
    const tone_type& second = song.patterns[0].voices[1].tones[0];
    EXPECT_EQ(second.period, mb::period_of(48));
    EXPECT_EQ(second.instrument, 0x02);  // high nibble 0 from the file, low nibble from the cell before
    EXPECT_EQ(second.effect, 0xC);
    EXPECT_EQ(second.effect_x, 4);
    // Every later cell repeats the same four bytes.
    const tone_type& later = song.patterns[1].voices[3].tones[63];
    EXPECT_EQ(later.period, second.period);
    EXPECT_EQ(later.instrument, second.instrument);
    EXPECT_EQ(later.effect, second.effect);
    EXPECT_EQ(count_of(printed, early_end_caution), 1);
}

TEST_F(ModuleReader, AFileEndingBeforeAnyCellDecodesFromTheHeaderBytes)
{
    mb::module module = two_pattern_module();
    module.samples[30].repeat_length_words = 0x0123;
    module.restart = 0x7F;
    read(cut(mb::build(module), 1084));
    // Place 0 holds the restart byte, place 1 the low byte of the last word,
    // places 2 and 3 start at zero.
    const tone_type& cell = song.patterns[1].voices[2].tones[40];
    // Place 0 = 0x7F gives instrument high nibble 0x70 and period high nibble 0xF. Place 1 = 0x23
    // makes period 0xF23. Place 2 = 0 leaves instrument low nibble and effect 0.
    EXPECT_EQ(cell.instrument, 0x70);
    EXPECT_EQ(cell.period, 0xF23);
    EXPECT_EQ(cell.effect, 0);
}

TEST_F(ModuleReader, AWholeFileGivesNoEarlyEndCaution)
{
    std::string printed = read(mb::build(two_pattern_module()));
    // The builder's id and the module's lack of jumps mean that no other caution can appear
    // either.
    EXPECT_EQ(count_of(printed, "Caution"), 0);
}

}  // namespace
