#pragma once
// Toneproof's run: the options, the music source read as the driver reads
// it, the module compared, then what was asked for: the proof or a table on
// standard output, the preview, the prefixed copy. Returns the exit status.

int run_toneproof(int argc, char* argv[]);
