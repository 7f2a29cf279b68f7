#pragma once
// Toneproof's run: the options, the music source read as the driver reads
// it, the module compared, then what was asked for: the proof or a table on
// standard output, the preview, the prefixed copy. Returns the exit status.

#include "toneproof/module_comparison.h"
#include "toneproof/music_source.h"
#include "toneproof/song_play.h"

#include <memory>

// What a run read, for a caller that shows more of it than the run prints
// (the page draws it): the music source, the song as the driver plays it,
// and what the driver does not get of the module, when one was compared
// (the module itself stays in the song model, tracker/song.h). A run fills it
// once it has read and printed; one that ends before (refused, or asked for
// the help, the version or the prefixed copy alone) leaves it unfilled.
struct run_reading {
    bool filled = false;
    music_source source;
    song_play play;
    std::unique_ptr<module_losses> losses;
};

int run_toneproof(int argc, char* argv[], run_reading* reading = nullptr);
