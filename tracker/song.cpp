#include "tracker/song.h"

#include <cstring>

Song song;

void clear_song()
{
    std::memset(&song, 0, sizeof song);
}

void find_highest_pattern()
{
    song.highest_pattern = 0;
    for (int position = 0; position <= song.song_length && position < position_count; ++position) {
        std::uint8_t pattern = song.pattern_positions[position];
        // Only the position after the played ones can name a pattern beyond
        // the model here; the reader has refused the module otherwise.
        if (pattern >= pattern_count)
            continue;
        if (pattern > song.highest_pattern)
            song.highest_pattern = pattern;
    }
}

void mark_used_patterns()
{
    for (int pattern = 0; pattern <= song.highest_pattern; ++pattern) {
        song.patterns[pattern].used = false;
        for (int position = 0; position < song.song_length; ++position)
            if (song.pattern_positions[position] == pattern)
                song.patterns[pattern].used = true;
    }
}
