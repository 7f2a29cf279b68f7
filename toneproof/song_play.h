#pragma once
// The song as the driver plays it: positions 0 to songLength - 1, each
// position's block row by row, each row lasting its speed byte in frames;
// after the last position, again from loopPosition.
//
// The rows of a pass are walked one by one, never kept: a song may play
// millions of rows, and each is found again from its position and row.
//
//   for (played_row at = first_played_row(source, 0, 0); at.position < source.song_length;
//        next_played_row(source, at))

#include "toneproof/music_source.h"

#include <cstdint>
#include <string>
#include <vector>

struct played_row {
    long long frame;  // when it starts, counted from the song's start
    int position;
    int block;        // an index into the music source's blocks
    int row;          // from 0 in its block
};

// The first row played from the position on, starting at the frame given;
// its position is songLength when no row is left to play.
played_row first_played_row(const music_source& source, int position, long long frame);

// The row of its block that at plays.
const driver_row& row_played(const music_source& source, const played_row& at);

// The row after at, its frame after at's speed; position songLength after the last.
void next_played_row(const music_source& source, played_row& at);

struct song_play {
    long long rows;         // of one pass
    long long pass_frames;  // one pass
    long long loop_frames;  // from the loop position to the end: each further loop; 0 when the loop plays no row
};

song_play play_song(const music_source& source);

// How the song is heard: the driver's frame rate, and how many times it
// plays again from the loop position after the first pass.
struct playback {
    int frames_per_second = 50;
    int loops = 0;
};

// One pass, then the loops.
long long frames_played(const song_play& play, const playback& heard);

// What a note byte plays: a note name of the converter's ("C-4"), or a drum
// ("bass drum", "hihat drum", "snare drum", "drum $05").
std::string what_plays(std::uint8_t byte);
bool is_drum(std::uint8_t byte);
