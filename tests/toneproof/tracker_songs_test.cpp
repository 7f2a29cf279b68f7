// The songs of a module as the tracker plays them: the frame each row starts
// at (speed, tempo, F, EEx, the frame rate, rounding), where breaks, jumps
// and pattern loops take play, where each song starts, ends and loops, and
// the entry too long for a block. Every expected frame is worked out by hand
// from a tick of 5 x F / (2 x tempo) frames.

#include "tests/toneproof/song_modules.h"
#include "tests/tonewright/tonewright_session.h"
#include "toneproof/module_comparison.h"
#include "toneproof/refusal.h"
#include "toneproof/tracker_songs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace song_modules;

// The module's songs at the frame rate given. A refusal fails the test,
// unless its reason is asked for.
tracker_songs songs_of(const mb::module& module, int frames_per_second = 50, std::string* refused_for = nullptr)
{
    test_support::temp_dir dir;
    std::string path = dir / "song.mod";
    tonewright_session::write_module(path, module);
    try {
        read_module_of(path);
        return find_tracker_songs(frames_per_second, path);
    } catch (const refusal& refused) {
        if (refused_for == nullptr)
            ADD_FAILURE() << refusal_text(refused);
        else
            *refused_for = refused.reason;
        return tracker_songs{};
    }
}

// The reason the module's songs are refused for; empty when they are not.
std::string refusal_of(const mb::module& module)
{
    std::string reason;
    songs_of(module, 50, &reason);
    return reason;
}

// A song as "P:rows P:rows loop E", the rows of an entry as runs "0-3,2-3,4-63".
std::string entries_of(const tracker_song& played)
{
    std::string text;
    for (const tracker_entry& entry : played.entries) {
        text += std::to_string(entry.position) + ":";
        for (std::size_t index = 0; index < entry.rows.size(); ++index) {
            int row = entry.rows[index].row;
            bool starts_run = index == 0 || entry.rows[index - 1].row != row - 1;
            bool ends_run = index + 1 == entry.rows.size() || entry.rows[index + 1].row != row + 1;
            if (starts_run)
                text += (index == 0 ? "" : ",") + std::to_string(row);
            if (ends_run && !starts_run)
                text += "-" + std::to_string(row);
        }
        text += " ";
    }
    return text + "loop " + std::to_string(played.loop_entry);
}

std::string songs_text(const tracker_songs& songs)
{
    std::string text;
    for (const tracker_song& played : songs.songs)
        text += (text.empty() ? "" : " / ") + entries_of(played);
    return text;
}

// Rule by rule, on a song of four rows (D00 on row 3 ends it): the frame
// each row starts at, then the song's end.
TEST(TrackerSongs, EachRowStartsAtTheFrameItsPaceGives)
{
    struct timing_case {
        const char* name;
        std::vector<placed> cells;  // in pattern 0, never at row 3, channel 3
        int frames_per_second;
        const char* frames;
    };
    const int F = 0xF, E = 0xE;
    const timing_case cases[] = {
        {"speed 6 and tempo 125 at the start: 6 frames a row", {}, 50, "0 6 12 18 end 24"},
        {"F03 sets the speed", {{0, 0, 1, effect(F, 0x03)}}, 50, "0 3 6 9 end 12"},
        {"F96 sets tempo 150: 6 ticks of 5/6 frame", {{0, 0, 2, effect(F, 0x96)}}, 50, "0 5 10 15 end 20"},
        {"F1F is a speed, F20 a tempo: 31 ticks of 125/32 frames, 121.09 a row",
         {{0, 0, 0, effect(F, 0x1F)}, {0, 0, 1, effect(F, 0x20)}}, 50, "0 121 242 363 end 484"},
        {"speed 3 at tempo 150: rows of 2.5 frames, halves rounded up",
         {{0, 0, 0, effect(F, 0x96)}, {0, 0, 2, effect(F, 0x03)}}, 50, "0 3 5 8 end 10"},
        {"two speeds on a row: the later channel's, for the rows after too",
         {{0, 1, 0, effect(F, 0x02)}, {0, 1, 2, effect(F, 0x04)}}, 50, "0 6 10 14 end 18"},
        {"F00 is ignored", {{0, 0, 0, effect(F, 0x00)}}, 50, "0 6 12 18 end 24"},
        {"EE2: the row lasts three times its speed", {{0, 1, 0, effect(E, 0xE2)}}, 50, "0 6 24 30 end 36"},
        {"EE on two channels: the highest channel's",
         {{0, 1, 0, effect(E, 0xE3)}, {0, 1, 2, effect(E, 0xE1)}}, 50, "0 6 18 24 end 30"},
        {"EE0 on the highest channel counts too",
         {{0, 1, 0, effect(E, 0xE3)}, {0, 1, 3, effect(E, 0xE0)}}, 50, "0 6 12 18 end 24"},
        {"speed 1 at tempo 255: rows under a frame still take one",
         {{0, 0, 0, effect(F, 0x01)}, {0, 0, 1, effect(F, 0xFF)}}, 50, "0 1 2 3 end 4"},
        {"speed 2 at tempo 200: rows of 1.25 frames", {{0, 0, 0, effect(F, 0x02)}, {0, 0, 1, effect(F, 0xC8)}}, 50,
         "0 1 3 4 end 5"},
        {"speed 31 with EE4: 155 frames in one row",
         {{0, 0, 0, effect(F, 0x1F)}, {0, 0, 1, effect(E, 0xE4)}}, 50, "0 155 186 217 end 248"},
        {"60 frames a second: 7.2 frames a row", {}, 60, "0 7 14 22 end 29"},
        {"tempo 33, speed 1: 125/33 frames a row", {{0, 0, 0, effect(F, 0x01)}, {0, 0, 1, effect(F, 0x21)}}, 50,
         "0 4 8 11 end 15"},
    };
    for (const timing_case& test : cases) {
        std::vector<placed> cells = test.cells;
        cells.push_back({0, 3, 3, effect(0xD, 0x00)});
        tracker_songs songs = songs_of(module_of({0}, cells), test.frames_per_second);
        ASSERT_EQ(songs.songs.size(), 1u) << test.name;
        std::string frames;
        for (const tracker_row& row : songs.songs[0].entries.at(0).rows)
            frames += std::to_string(row.frame) + " ";
        EXPECT_EQ(frames + "end " + std::to_string(songs.songs[0].end_frame), test.frames) << test.name;
    }
}

// The time is kept exactly over a whole pattern: at tempo 33 and speed 1,
// row 33 starts at 125 frames exactly and the 64 rows end at 8000/33.
TEST(TrackerSongs, TheTimeAddsUpExactly)
{
    tracker_songs songs = songs_of(module_of({0}, {{0, 0, 0, effect(0xF, 0x01)}, {0, 0, 1, effect(0xF, 0x21)}}));
    ASSERT_EQ(songs.songs.size(), 1u);
    EXPECT_EQ(songs.songs[0].entries.at(0).rows.at(33).frame, 125);
    EXPECT_EQ(songs.songs[0].end_frame, 242);
}

// Where play goes: breaks, jumps and pattern loops, and the songs that
// follow from them, each "P:rows ... loop E", songs apart by " / ".
TEST(TrackerSongs, BreaksJumpsAndLoopsMakeTheSongs)
{
    struct play_case {
        const char* name;
        std::vector<int> order;
        std::vector<placed> cells;
        const char* songs;
    };
    const int B = 0xB, D = 0xD, E = 0xE;
    const play_case cases[] = {
        {"one position to its end, looping to its start", {0}, {}, "0:0-63 loop 0"},
        {"no song with a songLength of 0", {}, {}, ""},
        {"D10 enters the next position at row 10, past its own break at row 2", {0, 1},
         {{0, 5, 0, effect(D, 0x10)}, {1, 2, 0, effect(D, 0x00)}}, "0:0-5 1:10-63 loop 0"},
        {"D70 is above row 63: row 0", {0, 1}, {{0, 5, 0, effect(D, 0x70)}}, "0:0-5 1:0-63 loop 0"},
        {"B with the highest D: position 2 at row 20; position 1 makes a song of its own",
         {0, 1, 2},
         {{0, 5, 0, effect(D, 0x10)}, {0, 5, 1, effect(B, 2)}, {0, 5, 2, effect(D, 0x20)}},
         "0:0-5 2:20-63 loop 0 / 1:0-63 2:0-63 loop 0"},
        {"the highest channel's B; a jump into an earlier song ends the song",
         {0, 1, 2},
         {{0, 63, 0, effect(B, 1)}, {0, 63, 3, effect(B, 2)}},
         "0:0-63 2:0-63 loop 0 / 1:0-63 loop 0"},
        {"a jump back into the middle of an entry splits it",
         {0, 1},
         {{1, 20, 0, effect(B, 0)}, {1, 20, 1, effect(D, 0x05)}},
         "0:0-4 0:5-63 1:0-20 loop 1"},
        {"a jump back to the first row of an entry loops to it", {0, 1, 2}, {{2, 63, 0, effect(B, 1)}},
         "0:0-63 1:0-63 2:0-63 loop 1"},
        {"a jump past songLength loops to the start", {0, 1}, {{0, 63, 2, effect(B, 0x10)}},
         "0:0-63 loop 0 / 1:0-63 loop 0"},
        {"a jump into an earlier song's middle ends the song",
         {0, 1},
         {{0, 63, 0, effect(B, 0)}, {1, 63, 0, effect(B, 0)}, {1, 63, 1, effect(D, 0x32)}},
         "0:0-63 loop 0 / 1:0-63 loop 0"},
        {"pattern loops on two channels, counted apiece",
         {0},
         {{0, 2, 0, effect(E, 0x60)}, {0, 3, 0, effect(E, 0x62)}, {0, 5, 1, effect(E, 0x61)}},
         "0:0-3,2-3,2-5,0-3,2-3,2-63 loop 0"},
        {"two channels going back on one row: the highest decides",
         {0},
         {{0, 2, 2, effect(E, 0x60)}, {0, 4, 0, effect(E, 0x61)}, {0, 4, 2, effect(E, 0x61)}},
         "0:0-4,2-63 loop 0"},
        {"a break wins over a pattern loop", {0, 1}, {{0, 3, 0, effect(E, 0x62)}, {0, 3, 1, effect(D, 0x00)}},
         "0:0-3 1:0-63 loop 0"},
        {"loop counts start again at each position", {0, 0}, {{0, 1, 0, effect(E, 0x61)}},
         "0:0-1,0-63 1:0-1,0-63 loop 0"},
        {"a position entered at row 5 loops back to row 0",
         {0, 1},
         {{0, 63, 0, effect(D, 0x05)}, {1, 7, 0, effect(E, 0x61)}},
         "0:0-63 1:5-7,0-63 loop 0"},
        {"the split is at the row's first play, pattern loops included",
         {0, 1},
         {{0, 3, 0, effect(E, 0x61)}, {1, 63, 0, effect(B, 0)}, {1, 63, 1, effect(D, 0x02)}},
         "0:0-1 0:2-3,0-63 1:0-63 loop 1"},
    };
    for (const play_case& test : cases)
        EXPECT_EQ(songs_text(songs_of(module_of(test.order, test.cells))), test.songs) << test.name;
}

// Nested pattern loops: E64 on row R of channel 0 inside E6F on row 63 of
// channel 1 plays 16 x (5 x (R + 1) + 63 - R) rows: 4,096 for row 47, the
// most an entry may hold; 4,160 for row 48, refused.
TEST(TrackerSongs, AnEntryOfMoreThan4096RowsIsRefused)
{
    auto nested = [](int inner_row) {
        return module_of({0, 0}, {{0, inner_row, 0, effect(0xE, 0x64)}, {0, 63, 1, effect(0xE, 0x6F)}});
    };
    tracker_songs songs = songs_of(nested(47));
    ASSERT_EQ(songs.songs.size(), 1u);
    ASSERT_EQ(songs.songs[0].entries.size(), 2u);
    EXPECT_EQ(songs.songs[0].entries[1].rows.size(), 4096u);
    EXPECT_EQ(songs.songs[0].end_frame, 2 * 4096 * 6);
    EXPECT_EQ(refusal_of(nested(48)), "song 0 plays more than 4096 rows at position $00 without leaving it, "
                                      "more than a block may hold");
}

}  // namespace
