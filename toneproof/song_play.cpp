/*
 * Walks the driver's rows one at a time through a played_row cursor. first_played_row and
 * next_played_row move the cursor, and settle skips past positions whose block lacks the current
 * row. play_song uses this walk to count a pass's rows and frames. what_plays names a note byte
 * from the note tables.
 */
#include "toneproof/song_play.h"

#include "tracker/note_tables.h"
#include "tracker/row_bytes.h"

#include <cstdio>

namespace {

// From at on, the first position whose block has a row at at.row, or songLength.
void settle(const music_source& source, played_row& at)
{
    // A block with no row at at.row ends its position, and the loop moves on with row 0, so an
    // empty block is skipped whole: a 64-row block at row 64 goes on to the next position's row 0.
    for (; at.position < source.song_length; ++at.position, at.row = 0) {
        at.block = source.script[static_cast<std::size_t>(at.position)].block;
        if (static_cast<std::size_t>(at.row) < source.blocks[static_cast<std::size_t>(at.block)].rows.size())
            return;
    }
}

}  // namespace

played_row first_played_row(const music_source& source, int position, long long frame)
{
    played_row at{frame, position, 0, 0};
    settle(source, at);
    return at;
}

const driver_row& row_played(const music_source& source, const played_row& at)
{
    return source.blocks[static_cast<std::size_t>(at.block)].rows[static_cast<std::size_t>(at.row)];
}

void next_played_row(const music_source& source, played_row& at)
{
    at.frame += row_played(source, at).speed;
    ++at.row;
    settle(source, at);
}

song_play play_song(const music_source& source)
{
    song_play play{0, 0, 0};
    played_row at = first_played_row(source, 0, 0);
    for (; at.position < source.song_length; next_played_row(source, at)) {
        ++play.rows;
        // Only rows at or after loopPosition make up what each further loop adds.
        if (at.position >= source.loop_position)
            play.loop_frames += row_played(source, at).speed;
    }
    play.pass_frames = at.frame;
    return play;
}

long long frames_played(const song_play& play, const playback& heard)
{
    return play.pass_frames + heard.loops * play.loop_frames;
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
    // A drum value that matches no known drum is shown by its hex value, as "drum $05".
    for (int drum = 0; drum < drum_count; ++drum)
        if (drum_values[drum] == value)
            return std::string(drum_names[drum]) + " drum";
    char name[16];
    std::snprintf(name, sizeof name, "drum $%02X", value);
    return name;
}

