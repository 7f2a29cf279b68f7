#pragma once
// A music source as the sound driver reads its bytes: the two equates, the
// script (one entry per position: a pattern block and two words of the
// driver's) and the pattern blocks, each read into rows.
//
// What the reader accepts is what the converter writes and what a person may
// write by hand and an assembler takes:
//
//   songLength   EQU  $05           equates: $hex, %binary or decimal
//   loopPosition equ  1
//   * a comment line                ; and a comment after any line
//   script:                         labels with or without a colon
//           FDB  pattern01, part1, init_part1
//   pattern01
//           fdb  adsr, twang        the block's two envelope words
//           FCB  $8C, $80, $7F, $02 its rows: several on one line, or one
//           FCB  $00,                  over several lines
//           FCB  $02
//           FCB  $00, $80           the end marker
//
// A row is its note bytes, each with bit 7 (the continuation bit) set but the
// last, then the speed byte, the frames the row lasts; a row whose first byte
// is $00 without the continuation bit has no note; $00 and the speed byte
// $80 end the block. A note byte with bit 6 set is a drum, its low six bits
// the drum's value; otherwise its low six bits are the note, $00 (C-3) to
// $3B (H-7). The k-th note byte of a row plays on the driver's voice k.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int driver_voice_count = 3;

struct driver_row {
    int note_count;
    std::uint8_t notes[driver_voice_count];  // as the assembler lays them out, continuation bit included
    std::uint8_t speed;                       // frames the row lasts
    int line;                                 // the line of its first byte
};

struct pattern_block {
    std::string label;
    int line;                      // the label's
    std::string envelopes[2];      // the two FDB words, as written
    std::vector<std::uint8_t> bytes;  // its rows and the end marker, byte by byte
    std::vector<driver_row> rows;
    bool named_by_script;          // some script entry names it, played or not
};

// A word of the music source's text, where it stands; its text is not
// copied, since a song may have tens of thousands of script entries.
struct text_span {
    std::size_t offset;  // from the start of the text
    std::size_t length;
};

struct script_entry {
    text_span pattern;   // the label of its block
    text_span words[2];  // the driver's two words, as written
    int block;           // the block it names, an index into blocks
    int line;
};

// A name in the text, where it stands: a label defined, or a name an FDB
// word uses.
struct name_place {
    std::size_t offset;  // from the start of the text
    std::size_t length;
    bool defined_here;   // the file defines a symbol of that name
};

struct music_source {
    std::string path;
    std::string text;  // the file as read
    int song_length;
    int loop_position;
    int song_length_line;
    int loop_position_line;
    std::string script_label;  // "script", or in a prefixed copy its prefix first: "title_script"
    std::vector<script_entry> script;
    std::vector<pattern_block> blocks;  // in file order
    std::vector<name_place> names;      // in file order
};

// Reads the file; a file that cannot be read, or a music source it cannot
// take, is refused (status 2) naming the file and the line.
music_source read_music_source(const std::string& path);

// The same, for a text already in memory; the path names it in refusals.
music_source parse_music_source(const std::string& text, const std::string& path);

// Bytes the assembler lays out: the script's six a position, a block's
// two envelope words and its rows with the end marker.
constexpr int script_entry_bytes = 6;
constexpr int envelope_bytes = 4;
int block_size(const pattern_block& block);
int script_size(const music_source& source);
long total_size(const music_source& source);
