#pragma once
// Writes the music source: assembler data for the first three channels, to be
// assembled with the sound driver. Two equates, the script (the order list)
// and one block of 64 row lines per played pattern.

#include "tonewright/output_file.h"

void write_music_source(const char* music_source_file_name);

// Every line of the file, from the header comment to the last pattern block.
void write_pattern_section(output_file& file);
