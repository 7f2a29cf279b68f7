/*
 * Turns one row of a pattern into the bytes the music source plays, one per voice that holds a
 * note, and settles the loop position the music source uses, with a caution when the module's loop
 * lies beyond the song.
 */
#include "tracker/row_bytes.h"

#include "tracker/note_tables.h"
#include "tracker/reading_report.h"
#include "tracker/short_string.h"
#include "tracker/song.h"

#include <cstdio>

namespace {

const tone_type& cell_of(int pattern, int voice, int row)
{
    return song.patterns[pattern].voices[voice].tones[row];
}

}  // namespace

// Transpose, then replace drums, then mark a continuation.
row_bytes encode_row(int pattern, int row)
{
    // Value-initialised, so a voice without a note keeps a zero byte and false flags.
    row_bytes bytes{};
    for (int voice = 0; voice < music_voice_count; ++voice) {
        // Counted first because the continuation bit below looks at later voices.
        bytes.has_note[voice] = cell_of(pattern, voice, row).note != off_note;
        bytes.note_count += bytes.has_note[voice] ? 1 : 0;
    }
    for (int voice = 0; voice < music_voice_count; ++voice) {
        if (!bytes.has_note[voice])
            continue;
        const tone_type& tone = cell_of(pattern, voice, row);
        std::uint8_t byte = tone.note;
        // A note below lowest_note is kept unshifted and flagged rather than wrapped by the
        // unsigned subtraction.
        bytes.too_low[voice] = tone.note < lowest_note;
        if (!bytes.too_low[voice])
            byte = tone.note - lowest_note;
        // Drum instruments replace the transposed note entirely.
        if (tone.instrument >= 1 && tone.instrument <= drum_count)
            byte = drum_values[tone.instrument - 1] | drum_bit;
        // The last voice with a note never gets the continuation bit.
        for (int later = voice + 1; later < music_voice_count; ++later)
            if (bytes.has_note[later])
                byte |= continuation_bit;
        bytes.voice_byte[voice] = byte;
        bytes.lone_note_lost = bytes.note_count == 1 && byte == empty_row_byte;
    }
    return bytes;
}

// A driver that jumped beyond the song would read past the script, so the
// music source loops to the start instead.
bool loop_is_beyond_song()
{
    // Position 0 is never beyond; a song_length of 10 with loop 10 is, and plays from 0.
    return song.loop_position != 0 && song.loop_position >= song.song_length;
}

std::uint8_t played_loop_position()
{
    return loop_is_beyond_song() ? 0 : song.loop_position;
}

void caution_loop_beyond_song()
{
    if (!loop_is_beyond_song())
        return;
    // An empty song reports its last position as 0 rather than wrapping.
    unsigned last_position = song.song_length > 0 ? song.song_length - 1u : 0u;
    char text[short_string_capacity + 1];
    std::snprintf(text, sizeof text,
                  "The loop position $%02X is beyond the song's last position $%02X; "
                  "the music source loops to position $00.",
                  static_cast<unsigned>(song.loop_position), last_position);
    short_string words;
    clear(words);
    append(words, text);
    report_caution(reading_loop_beyond_song, words);
}
