#pragma once
// The input of Blobfold: any binary file, measured first, then read whole.

#include <cstdint>

// The file's length in bytes, or -1 when it cannot be opened (after saying so).
std::int64_t probe_input_size(const char* input_path);

// Reads the whole file into buffer in one request: the length when all of it
// came, 0 when the read came up short, -1 when it cannot be opened.
std::int32_t load_input(const char* input_path, std::int32_t input_length, unsigned char* buffer);
