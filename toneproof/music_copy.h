#pragma once
// A copy of a song for the game, held as rows before it is written as a
// music source: the converter's source read back, a song as the tracker
// plays it, or either packed into the fewest bytes.
//
// A row lasts any number of frames here; before the copy is written, a row
// over 127 frames (the highest speed byte) is followed by empty rows
// carrying the rest, each at most 127.

#include "toneproof/music_source.h"
#include "toneproof/tracker_songs.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr long long longest_row = 127;  // frames a speed byte can say; $80 ends a block
constexpr int most_script_entries = 255;  // songLength is one byte

struct copy_row {
    int note_count;
    std::uint8_t notes[driver_voice_count];
    long long frames;
    int comment_row;  // the row its comment names: of its block in the source, or of the tracker
};

struct copy_block {
    std::string source_label;  // of the block it was made from
    std::string label;         // its own, once named
    std::string envelopes[2];
    std::vector<copy_row> rows;
};

struct copy_entry {
    int block;  // an index into blocks
    std::string words[2];  // the driver's two words
};

struct music_copy {
    std::string prefix;  // before the source's symbols: "" or "title_", say
    int song_length;
    int loop_position;
    std::vector<copy_entry> script;
    std::vector<copy_block> blocks;
};

// The music source's song: every block and entry as read; each row's
// comment is its index in its block.
music_copy copy_of_source(const music_source& source);

// The music source Tonewright writes for the module read (tracker/song.h),
// and one row of it as the driver reads it: a lone note written $00 reads
// as no note at all.
music_copy converter_form();
copy_row converter_row(int pattern, int row);

// A song as the tracker plays it, from a copy in the converter's form (one
// entry a position, its block the position's pattern, 64 rows each): each
// entry's rows carry that form's note bytes, their lengths from the frames
// played. An entry's block is shared with an earlier entry of the same
// source block whose rows are alike, byte for byte.
music_copy as_played_copy(const music_copy& form, const tracker_song& played);

// The fewest bytes: only the entries the song plays and the blocks they
// name; each empty row joined to the row before it; blocks alike, bytes and
// envelope words, made one.
void pack_copy(music_copy& copy);

// Blocks in the order the script first names them, each taking its source
// block's label, or that label with _1, _2 ... where it is taken.
void name_blocks(music_copy& copy);

// The copy as a music source, in the converter's layout, its first line
// saying what it is.
std::string copy_text(const music_copy& copy, const std::string& what);

// Where two copies first sound apart, comparing what the driver strikes in
// one pass (each note byte: its frame, voice and byte, in order), when the
// song ends and the frame it loops to. The place is the reference's: the
// entry and row holding its first strike that differs, or its last row.
struct sound_difference {
    bool found;
    int entry;  // -1 when the reference plays no row
    int row;    // an index into the entry's block
};

sound_difference compare_sound(const music_copy& heard, const music_copy& reference);
