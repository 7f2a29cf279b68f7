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
// Written, the copy is read back: every note byte must sound at the same
// frame on the same voice as before packing, and the song end and loop at
// the same frames; else it is removed (status 2).

#include "toneproof/music_source.h"
#include "toneproof/options.h"

void write_game_copy(const music_source& source, const options& given);
