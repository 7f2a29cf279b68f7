#pragma once
// The copy the game needs, written as a music source:
//
//   --as-played   a song of the module as the tracker plays it, from the
//                 converter's music source for it (toneproof/tracker_songs.h)
//   --pack        the song in the fewest bytes (toneproof/music_copy.h)
//   --prefix      its symbols under a prefix, as a prefixed copy
//
// Its first line says what it is:
//
//   ;--- music data: song 0 of demo.mod as the tracker plays it at 50 frames a second, packed [written by ...] ---
//   ;--- music data: demo.asm, packed [written by ...] ---
//
// Before it is written, the copy's text is read back as the driver reads
// it: every note byte must sound at the same frame on the same voice as in
// the song it was made from, and the song end and loop at the same frames;
// else it is refused (status 2) and nothing is written. A copy that would
// use a name only the music source defines is refused too.

#include "toneproof/music_copy.h"
#include "toneproof/music_source.h"
#include "toneproof/options.h"

#include <string>

void write_game_copy(const music_source& source, const options& given);

// The copy's text, read as path, against the song it was made from.
void check_copy_sounds(const std::string& text, const music_copy& heard, const std::string& path);
