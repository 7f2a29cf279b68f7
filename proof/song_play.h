#pragma once
// The song as the driver plays it: positions 0 to songLength - 1, each
// position's block row by row, each row lasting its speed byte in frames;
// after the last position, again from loopPosition.

#include "music_source.h"

#include <cstdint>
#include <string>
#include <vector>

struct played_row {
    long long frame;  // when it starts, counted from the song's start
    int position;
    int block;        // an index into the music source's blocks
    int row;          // from 0 in its block
};

struct song_play {
    std::vector<played_row> rows;  // one pass, in play order
    long long pass_frames;         // one pass
    long long loop_frames;         // from the loop position to the end: each further loop
    std::size_t loop_start;        // the first row of the loop, an index into rows
};

song_play play_song(const music_source& source);

long long frames_with_loops(const song_play& play, int loops);

// What a note byte plays: a note name of the converter's ("C-4"), or a drum
// ("bass drum", "hihat drum", "snare drum", "drum $05").
std::string what_plays(std::uint8_t byte);
bool is_drum(std::uint8_t byte);

// Hundredths rounded half up, as "12.80".
std::string in_hundredths(long long numerator, long long denominator);
