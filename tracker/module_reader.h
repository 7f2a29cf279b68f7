#pragma once
// Reads a 31-sample, four-channel module into the song model: header, order
// table and the patterns up to the highest one the song can reach. The
// sample data is never read. A file of another tracker's format is refused
// before its header is read.
//
// What the reading says (its progress, cautions, refusals and failures) it
// says through tracker/reading_report.h; a refusal or a failure does not
// return.
//
// State of a run: the open module file, the bytes read ahead and those last
// read from it; release_module sets them back, and forget_module sets back
// all the state of a reading, the song model's with it.

void read_module(const char* input_path);

// Closes, unchecked, a module file that a run ended early left open, and
// forgets the bytes last read.
void release_module();

// The one reset of everything a reading of a module leaves behind: the song
// model and the module file. A program calls it before each reading, so that
// an earlier run in the same process leaves nothing behind.
void forget_module();
