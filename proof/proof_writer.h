#pragma once
// What Toneproof prints on standard output: the proof, for people, or one of
// the tables that replace it (--events, --sizes, --places), tab-separated
// after a header line.

#include "module_comparison.h"
#include "music_source.h"
#include "options.h"
#include "song_play.h"

#include <string>

// The proof: the song, its bytes, its notes and, given the module, what the
// driver does not get. losses is null without a module.
std::string proof_text(const music_source& source, const song_play& play, const options& given,
                       const module_losses* losses);

// frame, position, pattern, row, voice, byte, plays: one line per note byte of one pass.
std::string events_text(const music_source& source, const song_play& play);

// block, bytes: the script, each block in file order, then the total.
std::string sizes_text(const music_source& source);

// kind, position, pattern, row, channel: every place, kind by kind.
std::string places_text(const module_losses& losses);

// "Over --max-bytes N by M bytes." when the music is larger.
std::string over_max_bytes(const music_source& source, long long max_bytes);
