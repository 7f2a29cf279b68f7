#pragma once
// A text file being written by one of the writers: created (an existing file
// of that name is replaced), written top to bottom, closed. Lines end with a
// single line feed on every platform. Every operation is checked; a failure
// ends the run.
//
// State of a run: the output file being written, if any; a complete file
// leaves none, and a run that fails discards the unfinished one. One output
// file at most is open at a time: each writer closes its own before the next
// one is created.

#include <cstdio>

struct output_file {
    std::FILE* stream;
    const char* name;
};

void create_output_file(output_file& file, const char* name);
void write_text(output_file& file, const char* text);
void write_line(output_file& file, const char* text);  // the text and its line end
void end_line(output_file& file);                       // the line end alone
void write_empty_line(output_file& file);
void close_output_file(output_file& file);

// Removes the output file that a run ended before it was complete, closing
// it first when it is still open: a part of a file is never left to pass
// for the whole. Files completed earlier in the run stay. Unchecked: the run
// has already failed.
void discard_output_file();
