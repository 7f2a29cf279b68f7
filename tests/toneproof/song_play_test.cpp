// The song as the driver plays it: the rows of a pass, each at the frame its
// speed bytes add up to, blocks without rows passed over, the frames of the
// loops, and what each note byte plays.

#include "tests/toneproof/source_in_memory.h"
#include "toneproof/song_play.h"
#include "tracker/row_bytes.h"

#include <gtest/gtest.h>

namespace {

using namespace source_in_memory;

// Four positions, the second a block of no rows; the loop from position 1.
const std::string four_positions =
    song_text(1, {"a", "empty", "b", "a"}, {{"a", "$0C, 3, $00, 2"}, {"empty", ""}, {"b", "$8C, $C1, $6F, 7"}});

// A played row as "frame:position/block/row+speed".
std::string played(const music_source& source, const played_row& at)
{
    return std::to_string(at.frame) + ":" + std::to_string(at.position) + "/" + std::to_string(at.block) + "/" +
           std::to_string(at.row) + (at.position < source.song_length
                                         ? "+" + std::to_string(row_played(source, at).speed) + " " : " end");
}

TEST(ToneproofSongPlay, EachRowIsPlayedAtTheFramesBeforeIt)
{
    const music_source source = source_of(four_positions);
    std::string rows;
    played_row at = first_played_row(source, 0, 0);
    for (; at.position < source.song_length; next_played_row(source, at))
        rows += played(source, at);
    EXPECT_EQ(rows + played(source, at), "0:0/0/0+3 3:0/0/1+2 5:2/2/0+7 12:3/0/0+3 15:3/0/1+2 17:4/0/0 end");
    // From a position on, at the frame given: the block of no rows is passed over.
    EXPECT_EQ(played(source, first_played_row(source, 1, 100)), "100:2/2/0+7 ");
    EXPECT_EQ(played(source, first_played_row(source, 4, 9)), "9:4/0/0 end");
}

TEST(ToneproofSongPlay, ALoopPlaysItsPositionsAgain)
{
    struct song {
        const char* name;
        std::string text;
        long long rows, pass_frames, loop_frames;
        long long frames_with_two_loops;
    };
    const block_text one_row = {"a", "$0C, 5"};
    const song cases[] = {
        {"from position 1, past a block of no rows", four_positions, 5, 17, 12, 41},
        {"from the start", song_text(0, {"a", "a"}, {one_row}), 2, 10, 10, 30},
        {"a loop that plays no row", song_text(1, {"a", "empty"}, {one_row, {"empty", ""}}), 1, 5, 0, 5},
        {"a song of no positions", "songLength EQU 0\nloopPosition EQU 7\nscript:\n", 0, 0, 0, 0},
    };
    for (const song& test : cases) {
        const music_source source = source_of(test.text);
        const song_play play = play_song(source);
        EXPECT_EQ(play.rows, test.rows) << test.name;
        EXPECT_EQ(play.pass_frames, test.pass_frames) << test.name;
        EXPECT_EQ(play.loop_frames, test.loop_frames) << test.name;
        EXPECT_EQ(frames_played(play, playback{50, 0}), test.pass_frames) << test.name;
        EXPECT_EQ(frames_played(play, playback{60, 2}), test.frames_with_two_loops) << test.name;
    }
}

// The most positions, and the most rows a pass may play, are counted whole.
TEST(ToneproofSongPlay, TheLongestPassIsCountedWhole)
{
    const song_play most_positions = play_song(source_of(one_block_song(65535, 1)));
    EXPECT_EQ(most_positions.rows, 65535);
    EXPECT_EQ(most_positions.loop_frames, 65535);
    const music_source source = source_of(one_block_song(4096, 1024));
    const song_play play = play_song(source);
    EXPECT_EQ(play.rows, 65536LL * 64);
    EXPECT_EQ(play.pass_frames, 65536LL * 64);
    EXPECT_EQ(frames_played(play, playback{50, 99}), 100LL * 65536 * 64);
}

TEST(ToneproofSongPlay, ANoteByteSaysWhatItPlays)
{
    struct plays {
        std::uint8_t byte;
        const char* what;
        bool drum;
    };
    const plays cases[] = {
        {0x00, "C-3", false}, {0x0C, "C-4", false}, {0x95, "A-4", false},  // the continuation bit aside
        {0x3B, "H-7", false}, {0x40, "drum $00", true}, {0xC5, "drum $05", true},
    };
    for (const plays& test : cases) {
        EXPECT_EQ(what_plays(test.byte), test.what) << int(test.byte);
        EXPECT_EQ(is_drum(test.byte), test.drum) << int(test.byte);
    }
    // Each drum of the converter by its name, with or without the continuation bit.
    for (int drum = 0; drum < drum_count; ++drum) {
        const std::string name = std::string(drum_names[drum]) + " drum";
        const auto byte = static_cast<std::uint8_t>(drum_bit | drum_values[drum]);
        EXPECT_EQ(what_plays(byte), name);
        EXPECT_EQ(what_plays(static_cast<std::uint8_t>(byte | continuation_bit)), name);
        EXPECT_TRUE(is_drum(byte)) << name;
    }
}

}  // namespace
