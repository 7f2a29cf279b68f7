#pragma once
// Appends one block to an assembler listing: the label line, then the bytes
// as "fcb" lines of ten "$XX" values each. Every line ends with CR LF.

#include <cstdint>

struct listing_result {
    std::int32_t lines_written;  // label line plus data lines issued
    bool opened;                 // the listing file could be opened
    bool written;                // every write and the close succeeded
};

listing_result write_listing(const char* listing_path, const char* label, const unsigned char* buffer,
                             std::int32_t input_length);
