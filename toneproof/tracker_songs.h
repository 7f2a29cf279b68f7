#pragma once
// The songs of the module read (tracker/song.h) as a tracker plays them, row
// by row, each row at the frame it starts at the driver's frame rate.
//
//   state     speed 6 and tempo 125 at a song's start
//   F         before a row is timed, channels 0 to 3 in order: F01-F1F set
//             the speed, F20-FFF the tempo, F00 is ignored
//   length    speed x (1 + d) ticks, d the highest channel's EEx; a tick is
//             5 x F / (2 x tempo) frames at F frames a second
//   E6x       on entering a position each channel's loop start is row 0 and
//             its count 0; E60 sets the loop start to its row; E6x, x > 0:
//             a count of 0 becomes x and play goes back, otherwise it drops
//             by 1 and play goes back while it is above 0; the highest
//             channel going back decides where to
//   B, D      on any channel, the position ends after the row: play enters
//             the highest channel's B position (else the next) at the
//             highest channel's D row, 10x + y (row 0 above 63, or no D)
//   songs     song 0 starts at position 0, row 0. On entering a position, a
//             song ends at or past songLength (looping to its start), or at
//             a row played before: looping there when this song played it
//             (the entry holding it split there), to its start when only an
//             earlier song did. Song n + 1 starts at row 0 of the lowest
//             position no earlier song played a row of.
//   frames    a row starts at its exact start rounded half up, but at least
//             one frame after the row before; the song's end likewise
//
// An entry is play from entering a position until it leaves it: the rows
// played there, in order, pattern loops included.

#include "tracker/song.h"

#include <string>
#include <vector>

struct tracker_row {
    int row;
    long long frame;  // its start, from the song's start
};

struct tracker_entry {
    int position;
    int start_row;
    std::vector<tracker_row> rows;
};

struct tracker_song {
    std::vector<tracker_entry> entries;
    int loop_entry;       // the entry it loops to
    long long end_frame;  // the frame after its last row
};

constexpr int most_rows_in_entry = 4096;

struct tracker_songs {
    int frames_per_second;  // the rate the songs' frames are counted at
    std::vector<tracker_song> songs;
    bool played[position_count][row_count];  // some song plays the position's row
};

// "$0E": two hexadecimal digits at least, as the music source and the
// converter's report and warnings write numbers: a place's position, pattern
// or row (so that the place can be found there), a row's bytes.
std::string hex_number(long long value);

// The songs of the module read, at the frame rate given. A song with an
// entry of more than most_rows_in_entry rows is refused (status 2), naming
// the module and the position.
tracker_songs find_tracker_songs(int frames_per_second, const std::string& module_path);
