#pragma once
// What the music source gives the sound driver, as bytes: each row of a
// played pattern and the position the song loops to. The music source
// writer writes these bytes; Toneproof compares a music source with them.
//
// A row is the byte of each of voices 0 to 2 that has a note, in voice
// order, then the speed byte; a row without notes is $00 and the speed:
//
//   bits      meaning
//   $00-$3B   note, counted from C-3 (notes below C-3 keep their index)
//   $40       drum: the byte is the drum's value, the pitch is dropped
//   $80       continuation: a later voice of the row has a note too
//
// A block of rows ends with $00 and the end-marker byte $80.
//
// The music source names its parts as the driver looks for them:
//
//   songLength   EQU  the count of played positions
//   loopPosition EQU  the position the song loops to
//   script:      FDB  one entry a position: its block, then the driver's part1, init_part1
//   pattern0A:   FDB  the block of pattern $0A: the driver's adsr and twang, then its rows

#include <cstdint>

constexpr char song_length_name[] = "songLength";
constexpr char loop_position_name[] = "loopPosition";
constexpr char script_name[] = "script";
constexpr char block_label_lead[] = "pattern";  // then the pattern in two hex digits
constexpr char script_entry_words[] = ", part1, init_part1";
constexpr char block_envelope_words[][8] = {"adsr", "twang"};
constexpr char script_heading[] = ";;;;;;;;;;   Pattern  ; Part";  // the line above script:
constexpr char end_marker_line[] = "\tFCB\t$00,\t$80\t; end-marker";  // a block's last line

constexpr std::uint8_t speed = 2;  // the last byte of every row

constexpr int music_voice_count = 3;      // voices 0 to 2 are converted; voice 3 is dropped
constexpr std::uint8_t lowest_note = 24;  // C-3, the driver's note 0
constexpr std::uint8_t highest_note_byte = 0x3B;  // H-7
constexpr std::uint8_t drum_bit = 0x40;
constexpr std::uint8_t continuation_bit = 0x80;
constexpr std::uint8_t note_bits = 0x3F;       // a note's number, or a drum's value
constexpr std::uint8_t empty_row_byte = 0x00;  // what a row without notes starts with
constexpr std::uint8_t end_marker_byte = 0x80; // in the speed's place, after $00: the block ends

// The drum values of instruments 1 (bass), 2 (hihat) and 3 (snare).
constexpr int drum_count = 3;
constexpr std::uint8_t drum_values[drum_count] = {0x3F, 0x01, 0x2F};
constexpr const char* drum_names[drum_count] = {"bass", "hihat", "snare"};

// One row of a pattern, voices 0 to 2, as the music source holds it.
struct row_bytes {
    bool has_note[music_voice_count];
    std::uint8_t voice_byte[music_voice_count];  // of each voice that has a note
    bool too_low[music_voice_count];              // a note below C-3, kept as it is
    int note_count;
    // A lone note whose byte is $00 reads as an empty row: the driver never plays it.
    bool lone_note_lost;
};

row_bytes encode_row(int pattern, int row);

// The loop position the music source gives: a position jump to a position
// the song does not have restarts the song, as a tracker plays it.
bool loop_is_beyond_song();
std::uint8_t played_loop_position();

// Says, as a caution of the reading (tracker/reading_report.h), that the
// loop position is beyond the song, when it is.
void caution_loop_beyond_song();
