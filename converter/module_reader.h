#pragma once
// Reads a 31-sample, four-channel module into the song model: header, order
// table and the patterns up to the highest one the song can reach. The
// sample data is never read. A file of another tracker's format is refused
// before its header is read.
//
// State of a run: the open module file, the bytes read ahead and those last
// read from it; release_module sets them back.

void read_module(const char* input_path);

// Closes, unchecked, a module file that a run ended early left open, and
// forgets the bytes last read.
void release_module();
