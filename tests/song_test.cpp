/*
 * Tests the period-to-note lookup, the note names, and the song model's scan for the highest and
 * the used patterns. The fixture zeroes the shared song before each test and writes order tables
 * into it. Each test calls find_highest_pattern before mark_used_patterns.
 */
#include "note_tables.h"
#include "song.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class SongModel : public ::testing::Test {
protected:
    // Without this reset, positions and flags left by one test would carry into the next one.
    void SetUp() override { song = Song{}; }

    // Writes only the listed positions, starting at 0, so a second call in the same test
    // overwrites just the leading ones.
    void set_order(int song_length, std::initializer_list<int> patterns)
    {
        song.song_length = static_cast<std::uint8_t>(song_length);
        int position = 0;
        for (int pattern : patterns)
            song.pattern_positions[position++] = static_cast<std::uint8_t>(pattern);
    }
};

TEST(NoteTables, ExactPeriodsFindTheirNote)
{
    EXPECT_EQ(find_note_index(3424), 0);
    EXPECT_EQ(find_note_index(856), 24);
    EXPECT_EQ(find_note_index(428), 36);
    EXPECT_EQ(find_note_index(3048), 2);
    EXPECT_EQ(find_note_index(75), 66);
    EXPECT_EQ(find_note_index(53), 72);
    EXPECT_EQ(find_note_index(28), 83);
}

TEST(NoteTables, AnyOtherPeriodIsOffNote)
{
    EXPECT_EQ(off_note, 84);
    EXPECT_EQ(find_note_index(0), off_note);
    EXPECT_EQ(find_note_index(564), off_note);   // between two notes
    EXPECT_EQ(find_note_index(3050), off_note);  // an equal-tempered value, not the table's
    EXPECT_EQ(find_note_index(-1), off_note);
    EXPECT_EQ(find_note_index(4095), off_note);
}

TEST(NoteTables, NamesUseHForTheSeventhStep)
{
    EXPECT_EQ(std::string(note_names[0]), "C-1");
    EXPECT_EQ(std::string(note_names[11]), "H-1");
    EXPECT_EQ(std::string(note_names[25]), "C#3");
    EXPECT_EQ(std::string(note_names[83]), "H-7");
}

TEST_F(SongModel, HighestPatternLooksOnePositionPastTheSong)
{
    // The scan covers positions 0 to song_length. With length 3 it counts the 7 at position 3, but
    // not the 9 later placed at position 100.
    set_order(3, {0, 1, 2, 7, 0});
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 7);

    set_order(3, {0, 1, 2, 0});
    song.pattern_positions[100] = 9;
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 2);
}

TEST_F(SongModel, HighestPatternOfAnEmptySongIsTheFirstEntry)
{
    // Length 0 still reads position 0, so it finds 4 and never reads the 9.
    set_order(0, {4, 9});
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 4);
}

TEST_F(SongModel, HighestPatternStaysInsideTheModel)
{
    // Position 128 lies past the table, so the scan ends at position 127 and finds 12.
    set_order(128, {});
    song.pattern_positions[127] = 12;
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 12);

    // The position after the played ones may name a pattern the model lacks.
    set_order(2, {3, 1, 200});
    find_highest_pattern();
    EXPECT_EQ(song.highest_pattern, 3);
}

TEST_F(SongModel, UsedPatternsAreThosePlayed)
{
    set_order(3, {5, 2, 5, 7});
    find_highest_pattern();
    // Only the played positions 0 to 2 mark patterns. Pattern 7 stays unused even though it is the
    // highest.
    mark_used_patterns();
    for (int pattern = 0; pattern <= 7; ++pattern)
        EXPECT_EQ(song.patterns[pattern].used, pattern == 2 || pattern == 5) << "pattern " << pattern;
}

TEST_F(SongModel, AnEmptySongUsesNoPattern)
{
    set_order(0, {3});
    // This flag is expected to come out cleared, so marking also clears the flags of patterns that
    // are not played.
    song.patterns[1].used = true;
    find_highest_pattern();
    mark_used_patterns();
    for (int pattern = 0; pattern <= 3; ++pattern)
        EXPECT_FALSE(song.patterns[pattern].used);
}

}  // namespace
