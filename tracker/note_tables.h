#pragma once
// The tables that turn a period into a note. Note index 12 * (octave - 1) +
// semitone runs from 0, C-1, to 83, H-7; octaves 3 to 5 are the standard
// tracker range, octaves 1, 2, 6 and 7 extend it.

#include <cstdint>

constexpr int note_count = 84;

// The note index of a cell whose period is not in the table, the empty cell
// among them. It lies one past the end of both tables: test before indexing.
constexpr std::uint8_t off_note = note_count;

extern const std::int16_t period_table[note_count];
extern const char note_names[note_count][4];

// The index of the period in the table, or off_note; only an exact match counts.
std::uint8_t find_note_index(std::int16_t period);
