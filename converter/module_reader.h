#pragma once
// Reads a 31-sample, four-channel module into the song model: header, order
// table and the patterns up to the highest one the song can reach. The
// sample data is never read.

void read_module(const char* input_path);

// Closes, unchecked, a module file that a run ended early left open.
void release_module();
