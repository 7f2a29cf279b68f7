#pragma once
// The song model: one four-channel module as it is read. There is one Song
// for the whole run, zero-filled at start; read_module fills it,
// mark_used_patterns completes it, and what comes after (Tonewright's
// writers, Toneproof's comparison) only reads it.
//
// State of a run: the Song; clear_song sets it back to zero.

#include "tracker/short_string.h"

#include <cstdint>

constexpr int pattern_count = 128;    // patterns the model holds, 0 to 127
constexpr int position_count = 128;   // order positions the model holds, 0 to 127
constexpr int voice_count = 4;        // channels of a pattern
constexpr int row_count = 64;         // rows of a pattern
constexpr int sample_count = 31;      // sample slots, numbered 1 to 31

// One cell: one channel in one row.
struct tone_type {
    std::uint8_t instrument;  // sample number, 0 for none
    std::int16_t period;      // 12-bit period, 0 for no note
    std::uint8_t note;        // index into the note tables, or off_note
    std::uint8_t effect;      // effect command 0..15
    std::uint8_t effect_x;    // high nibble of the effect parameter
    std::uint8_t effect_y;    // low nibble of the effect parameter
};

// The effect commands that steer a player through the song and set its
// pace, and the pace a song starts at.
constexpr int position_jump = 0xB;     // Bxx: on to position xx
constexpr int pattern_break = 0xD;     // Dxy: on to row 10x + y of the next position
constexpr int extended_command = 0xE;  // Exy: x says which, y is its value
constexpr int pattern_loop = 0x6;      // E6x
constexpr int pattern_delay = 0xE;     // EEx
constexpr int set_speed = 0xF;         // F01 to F1F set the speed, F20 to FFF the tempo
constexpr int first_tempo = 32;
constexpr int default_speed = 6;       // ticks a row
constexpr int default_tempo = 125;     // a tick lasts 2.5 / tempo seconds

// One channel of one pattern, one cell per row.
struct voice_type {
    tone_type tones[row_count];
};

struct pattern_type {
    voice_type voices[voice_count];
    bool used;  // some played order position names this pattern
};

// One sample header; the sizes are in bytes, the file's word counts doubled
// (up to 131,070).
struct sample_type {
    short_string name;
    std::uint32_t length;
    std::uint8_t finetune;
    std::uint8_t volume;
    std::uint32_t repeat_position;
    std::uint32_t repeat_length;
};

struct Song {
    pattern_type patterns[pattern_count];
    sample_type samples[sample_count + 1];  // slot 0 is unused: samples count from 1
    std::uint8_t song_length;
    short_string song_name;
    short_string tracker_id;
    std::uint8_t pattern_positions[position_count];
    std::uint8_t highest_pattern;
    std::uint8_t loop_position;  // parameter of the last position jump read
};

extern Song song;

// Back to the zero-filled song a run starts with.
void clear_song();

// The highest pattern number among order positions 0 to song_length: one
// more position than the song plays.
void find_highest_pattern();

// Marks patterns 0 to highest_pattern used when a played position names them.
void mark_used_patterns();
