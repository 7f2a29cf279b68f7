#include "tracker/note_tables.h"

// Periods fall as the pitch rises. Octaves 1 and 2 are octave 3 times four
// and two; octaves 6 and 7 halve octave 5 and 6, rounding down.
constexpr std::int16_t period_table[note_count] = {
    //  C     C#    D     D#    E     F     F#    G     G#    A     A#    H
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,  // octave 1
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016,  960,  906,  // octave 2
     856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  453,  // octave 3
     428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  226,  // octave 4
     214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,  // octave 5
     107,  101,   95,   90,   85,   80,   75,   71,   67,   63,   60,   56,  // octave 6
      53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,   28,  // octave 7
};

// The seventh step is written H, never B.
const char note_names[note_count][4] = {
    "C-1", "C#1", "D-1", "D#1", "E-1", "F-1", "F#1", "G-1", "G#1", "A-1", "A#1", "H-1",
    "C-2", "C#2", "D-2", "D#2", "E-2", "F-2", "F#2", "G-2", "G#2", "A-2", "A#2", "H-2",
    "C-3", "C#3", "D-3", "D#3", "E-3", "F-3", "F#3", "G-3", "G#3", "A-3", "A#3", "H-3",
    "C-4", "C#4", "D-4", "D#4", "E-4", "F-4", "F#4", "G-4", "G#4", "A-4", "A#4", "H-4",
    "C-5", "C#5", "D-5", "D#5", "E-5", "F-5", "F#5", "G-5", "G#5", "A-5", "A#5", "H-5",
    "C-6", "C#6", "D-6", "D#6", "E-6", "F-6", "F#6", "G-6", "G#6", "A-6", "A#6", "H-6",
    "C-7", "C#7", "D-7", "D#7", "E-7", "F-7", "F#7", "G-7", "G#7", "A-7", "A#7", "H-7",
};

namespace {

// A cell's period has 12 bits. Its note index is looked up here rather than
// searched for in the period table, once for every one of the 32768 cells a
// module can hold: the table is worked out from the period table when the
// program is built, so it gives exactly what the search gives.
constexpr int period_range = 4096;

struct note_of_period_table {
    std::uint8_t notes[period_range];
};

constexpr note_of_period_table make_note_of_period_table()
{
    note_of_period_table table{};
    for (std::uint8_t& note : table.notes)
        note = off_note;
    for (int index = 0; index < note_count; ++index)
        table.notes[period_table[index]] = static_cast<std::uint8_t>(index);
    return table;
}

constexpr note_of_period_table note_of_period = make_note_of_period_table();

}  // namespace

std::uint8_t find_note_index(std::int16_t period)
{
    if (period < 0 || period >= period_range)
        return off_note;
    return note_of_period.notes[period];
}
