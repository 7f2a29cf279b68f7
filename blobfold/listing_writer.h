#pragma once
// Appends one block to an assembler listing: the label line, then the bytes
// as "fcb" lines of ten "$XX" values each. Every line ends with CR LF. Says
// why on the console when the block is not appended.

#include <cstdint>

enum listing_outcome {
    listing_appended,
    listing_not_text,     // it holds a NUL byte; nothing was written
    listing_not_opened,
    listing_not_written,  // a write or the close failed; the listing is as it was
};

struct listing_result {
    listing_outcome outcome;
    std::int32_t lines_written;  // the lines the listing kept: label line plus data lines
};

listing_result write_listing(const char* listing_path, const char* label, const unsigned char* buffer,
                             std::int32_t input_length);
