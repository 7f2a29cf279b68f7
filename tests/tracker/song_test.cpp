/*
 * Tests the note tables and the song's pattern bookkeeping. The note-table tests rebuild every
 * period from the three middle octaves and check both period_table and the reverse lookup
 * find_note_index, then check that any other period gives off_note. The SongModel fixture resets
 * the global song before each test and fills its play order, so find_highest_pattern and
 * mark_used_patterns can be checked against known orders. Each used-pattern test calls
 * find_highest_pattern before mark_used_patterns.
 */
#include "tracker/note_tables.h"
#include "tracker/song.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class SongModel : public ::testing::Test {
protected:
    // Resetting the shared global song keeps one test's order and used flags from reaching the
    // next.
    void SetUp() override { song = Song{}; }

    // Only the listed positions are written; later positions keep what SetUp left in them.
    void set_order(int song_length, std::initializer_list<int> patterns)
    {
        song.song_length = static_cast<std::uint8_t>(song_length);
        int position = 0;
        for (int pattern : patterns)
            song.pattern_positions[position++] = static_cast<std::uint8_t>(pattern);
    }
};

// Octaves 3 to 5 are the tracker's own periods; octaves 1 and 2 are octave 3
// times four and two, octaves 6 and 7 halve octave 5 and 6, rounding down.
TEST(NoteTables, EveryPeriodFindsItsNote)
{
    const int middle_octaves[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    int periods[note_count];
    for (int semitone = 0; semitone < 12; ++semitone) {
        // For semitone 0: 856 × 4 = 3424 for octave 1 and 856 × 2 = 1712 for octave 2.
        periods[semitone] = middle_octaves[semitone] * 4;
        periods[12 + semitone] = middle_octaves[semitone] * 2;
        // For semitone 0: octave 6 is 214 / 2 = 107 and octave 7 is 107 / 2 = 53, the integer
        // division rounding down.
        periods[60 + semitone] = middle_octaves[24 + semitone] / 2;
        periods[72 + semitone] = periods[60 + semitone] / 2;
    }
    // Indices 24 to 59 take the three middle octaves unchanged.
    for (int index = 0; index < 36; ++index)
        periods[24 + index] = middle_octaves[index];
    for (int note = 0; note < note_count; ++note) {
        EXPECT_EQ(period_table[note], periods[note]) << note;
        // Every period must map back to its own index, so no two notes may share a period.
        EXPECT_EQ(find_note_index(static_cast<std::int16_t>(periods[note])), note) << periods[note];
    }
}

TEST(NoteTables, AnyOtherPeriodIsOffNote)
{
    EXPECT_EQ(off_note, 84);
    EXPECT_EQ(find_note_index(0), off_note);
    EXPECT_EQ(find_note_index(564), off_note);   // between two notes
    EXPECT_EQ(find_note_index(3050), off_note);  // an equal-tempered value, not the table's
    EXPECT_EQ(find_note_index(4095), off_note);
    for (std::int16_t beyond_twelve_bits : {-32768, -1, 4096, 6848, 32767})
        EXPECT_EQ(find_note_index(beyond_twelve_bits), off_note) << beyond_twelve_bits;
}

// Name n is the step n mod 12 and the octave n div 12 + 1; the seventh step is H.
TEST(NoteTables, EveryNameIsItsStepAndOctave)
{
    const char* const steps[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "H-"};
    for (int note = 0; note < note_count; ++note)
        EXPECT_EQ(std::string(note_names[note]), steps[note % 12] + std::to_string(note / 12 + 1)) << note;
}

TEST_F(SongModel, HighestPatternLooksOnePositionPastTheSong)
{
    // Song length 3 plays positions 0 to 2, but the 7 at position 3 still becomes the highest.
    set_order(3, {0, 1, 2, 7, 0});
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 7);

    set_order(3, {0, 1, 2, 0});
    // Position 100 is far past the song, so its 9 is ignored and the highest is 2.
    song.pattern_positions[100] = 9;
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 2);
}

TEST_F(SongModel, HighestPatternOfAnEmptySongIsTheFirstEntry)
{
    // With length 0 the one position looked at is position 0, so 4 counts and the 9 at position 1
    // does not.
    set_order(0, {4, 9});
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 4);
}

TEST_F(SongModel, HighestPatternStaysInsideTheModel)
{
    // With all 128 positions played, nothing beyond the last entry is read, and the 12 at position
    // 127 counts.
    set_order(128, {});
    song.pattern_positions[127] = 12;
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 12);

    // The position after the played ones may name a pattern the model lacks.
    set_order(2, {3, 1, 200});
    // The 200 one past the song is not counted, so the highest stays 3.
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 3);
}

TEST_F(SongModel, UsedPatternsAreThosePlayed)
{
    set_order(3, {5, 2, 5, 7});
    find_highest_pattern();
    // Only positions 0 to 2 are marked, so pattern 7 (one past the song) stays unused.
    mark_used_patterns();
    for (int pattern = 0; pattern <= 7; ++pattern)
        EXPECT_EQ(song.patterns[pattern].used, pattern == 2 || pattern == 5) << "pattern " << pattern;
}

TEST_F(SongModel, AnEmptySongUsesNoPattern)
{
    set_order(0, {3});
    // The flag set beforehand must end false, so marking also clears patterns the song does not
    // play.
    song.patterns[1].used = true;
    find_highest_pattern();
    mark_used_patterns();
    for (int pattern = 0; pattern <= 3; ++pattern)
        EXPECT_FALSE(song.patterns[pattern].used);
}

}  // namespace
