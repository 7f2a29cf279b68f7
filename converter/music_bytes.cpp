/*
 * Encodes one row of the shared song model as a byte for each voice that sounds, and gives the
 * loop position the music source plays.
 */
#include "music_bytes.h"

#include "note_tables.h"
#include "song.h"

const std::uint8_t drum_values[drum_count] = {0x3F, 0x01, 0x2F};
const char* const drum_names[drum_count] = {"bass", "hihat", "snare"};

namespace {

const tone_type& cell_of(int pattern, int voice, int row)
{
    return song.patterns[pattern].voices[voice].tones[row];
}

}  // namespace

// Transpose, then replace drums, then mark a continuation.
row_bytes encode_row(int pattern, int row)
{
    row_bytes bytes{};
    for (int voice = 0; voice < music_voice_count; ++voice) {
        bytes.has_note[voice] = cell_of(pattern, voice, row).note != off_note;
        bytes.note_count += bytes.has_note[voice] ? 1 : 0;
    }
    for (int voice = 0; voice < music_voice_count; ++voice) {
        if (!bytes.has_note[voice])
            continue;
        const tone_type& tone = cell_of(pattern, voice, row);
        std::uint8_t byte = tone.note;
        // A note below lowest_note keeps its raw value and is flagged, since subtracting would
        // wrap the unsigned byte.
        bytes.too_low[voice] = tone.note < lowest_note;
        if (!bytes.too_low[voice])
            byte = tone.note - lowest_note;
        // Instruments 1 to drum_count pick drum_values by index and override any note value.
        if (tone.instrument >= 1 && tone.instrument <= drum_count)
            byte = drum_values[tone.instrument - 1] | drum_bit;
        // Set only when a later voice in the row also sounds, so the last sounding voice's byte
        // lacks it.
        for (int later = voice + 1; later < music_voice_count; ++later)
            if (bytes.has_note[later])
                byte |= continuation_bit;
        bytes.voice_byte[voice] = byte;
        // Flags a row whose single note encodes to the same byte as an empty row.
        bytes.lone_note_lost = bytes.note_count == 1 && byte == empty_row_byte;
    }
    return bytes;
}

// A driver that jumped beyond the song would read past the script, so the
// music source loops to the start instead.
bool loop_is_beyond_song()
{
    return song.loop_position != 0 && song.loop_position >= song.song_length;
}

std::uint8_t played_loop_position()
{
    return loop_is_beyond_song() ? 0 : song.loop_position;
}
