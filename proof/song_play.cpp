/*
 * Walks the script once to time every row in frames and sums the frames of one pass and of the
 * loop. It also turns note bytes and ratios into the words the proof prints.
 */
#include "song_play.h"

#include "music_bytes.h"
#include "note_tables.h"

#include <cstdio>

song_play play_song(const music_source& source)
{
    song_play play{{}, 0, 0, 0};
    long long frame = 0;
    for (int position = 0; position < source.song_length; ++position) {
        // Set before the position's rows are added, so it indexes the first row of the loop.
        if (position == source.loop_position)
            play.loop_start = play.rows.size();
        int block = source.script[static_cast<std::size_t>(position)].block;
        const pattern_block& rows_of = source.blocks[static_cast<std::size_t>(block)];
        for (std::size_t row = 0; row < rows_of.rows.size(); ++row) {
            play.rows.push_back({frame, position, block, static_cast<int>(row)});
            frame += rows_of.rows[row].speed;
            // Only rows at or after the loop position count toward each further loop.
            if (position >= source.loop_position)
                play.loop_frames += rows_of.rows[row].speed;
        }
    }
    play.pass_frames = frame;
    return play;
}

long long frames_with_loops(const song_play& play, int loops)
{
    return play.pass_frames + loops * play.loop_frames;
}

bool is_drum(std::uint8_t byte)
{
    return (byte & drum_bit) != 0;
}

std::string what_plays(std::uint8_t byte)
{
    std::uint8_t value = byte & note_bits;
    if (!is_drum(byte))
        return note_names[lowest_note + value];
    for (int drum = 0; drum < drum_count; ++drum)
        if (drum_values[drum] == value)
            return std::string(drum_names[drum]) + " drum";
    // A drum value missing from the table is shown in hex, so value 5 reads "drum $05".
    char name[16];
    std::snprintf(name, sizeof name, "drum $%02X", value);
    return name;
}

std::string in_hundredths(long long numerator, long long denominator)
{
    // Rounds half up by adding half the denominator. For 1/8: (200 + 8) / 16 = 13, giving "0.13".
    // For 1280/100: 256100 / 200 = 1280, giving "12.80". The denominator must be positive.
    long long hundredths = (numerator * 200 + denominator) / (2 * denominator);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}
