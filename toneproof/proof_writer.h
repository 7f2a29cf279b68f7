#pragma once
// What Toneproof prints on standard output: the proof, for people, or one of
// the tables that replace it (--events, --sizes, --places), tab-separated
// after a header line.

#include "toneproof/module_comparison.h"
#include "toneproof/music_source.h"
#include "toneproof/options.h"
#include "toneproof/song_play.h"

#include <string>

// Each is printed piece by piece as it is made, never whole in memory: a
// song may play millions of notes.

// Standard output, a piece at a time. A piece that cannot be written ends
// the run: when the reader has gone (a closed pipe) at once and silently,
// with status 32; on any other failure (a full disk) as a refusal of
// standard output (status 2).
void print(const std::string& text);

// Pushes out what standard output still holds, checked as above.
void finish_printing();

// The proof: the song, its bytes, its notes and, given the module, what the
// driver does not get. losses is null without a module.
void write_proof(const music_source& source, const song_play& play, const options& given,
                 const module_losses* losses);

// frame, position, pattern, row, voice, byte, plays: one line per note byte of one pass.
void write_events(const music_source& source);

// block, bytes: the script, each block in file order, then the total.
void write_sizes(const music_source& source);

// kind, position, pattern, row, channel: every place, kind by kind.
void write_places(const module_losses& losses);

// "1 frame", "2 frames": a count and its noun.
std::string plural(long long count, const char* one, const char* many);

// One of the module's songs as the proof lists it: "11 entries from
// position $00, looping to entry 2, 84.48 seconds".
std::string song_said(const tracker_song& played, int frames_per_second);

// "Over --max-bytes N by M bytes." when the music is larger.
std::string over_max_bytes(const music_source& source, long long max_bytes);
