#pragma once
// A text file being written by one of the writers: created (an existing file
// of that name is replaced), written top to bottom, closed. Lines end with a
// single line feed on every platform. Every operation is checked; a failure
// ends the run and leaves what was written in place.

#include <cstdio>

struct output_file {
    std::FILE* stream;
    const char* name;
};

void create_output_file(output_file& file, const char* name);
void write_text(output_file& file, const char* text);
void write_line(output_file& file, const char* text);
void write_empty_line(output_file& file);
void close_output_file(output_file& file);

// Closes, unchecked, an output file that a run ended early left open. One
// output file at most is open at a time: each writer closes its own before
// the next one is created.
void release_output_file();
