#pragma once
// The input of Blobfold: any binary file, opened once, measured, then read
// whole from that same open file, so a file replaced in between cannot give
// the length of one file and the bytes of another.

#include <cstdint>
#include <cstdio>

// The input opened for reading bytes, or nullptr after saying it cannot be.
std::FILE* open_input(const char* input_path);

// The input's length in bytes; -1 when it has none to measure, as a pipe or
// a device has not.
std::int64_t probe_input_size(std::FILE* input);

// Reads the whole input, from its start, into buffer in one request: true
// when all of it came.
bool load_input(std::FILE* input, std::int32_t input_length, unsigned char* buffer);
