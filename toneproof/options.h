#pragma once
// Toneproof's command line:
//
//   Toneproof [options] MUSIC_SOURCE [MODULE]
//   Toneproof --prefix NAME --output FILE MUSIC_SOURCE
//   Toneproof --as-played [--song N] [--pack] [--frames-per-second F] [--prefix NAME] --output FILE MUSIC_SOURCE MODULE
//   Toneproof --pack [--prefix NAME] --output FILE MUSIC_SOURCE
//
// Options may stand anywhere among the two names; "--" ends them. A value
// follows its option as the next argument or after "=" (--loops=2).

#include "toneproof/song_play.h"

#include <string>

// What the run prints on standard output: one of these.
enum proof_output {
    print_proof,   // the proof, for people
    print_events,  // --events: one line per note byte
    print_sizes,   // --sizes: one line per block
    print_places,  // --places: one line per place the driver gets something else
    print_nothing, // --prefix, --as-played, --pack: the copy alone
};

struct options {
    std::string music_source;
    std::string module;  // empty: none given
    proof_output output = print_proof;
    playback heard;  // --frames-per-second, --loops
    std::string wav;       // empty: no preview
    long long max_bytes = -1;  // -1: no limit
    bool strict = false;
    std::string prefix;
    std::string copy;  // --output
    bool as_played = false;  // a song as the tracker plays it
    int song_number = 0;     // --song
    bool pack = false;
    bool help = false;
    bool version = false;
};

// The options of the command line; a usage refusal (status 1) when they
// cannot be taken.
options read_options(int argc, char* argv[]);

extern const char help_text[];
