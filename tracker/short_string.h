#pragma once
// Every text the converter composes is a short string: at most 255 characters,
// held inside the record itself, never on the heap. Joining past that length
// cuts the text, so a long file name shortens a console line rather than
// growing it.

#include <cstddef>

constexpr std::size_t short_string_capacity = 255;

struct short_string {
    char text[short_string_capacity + 1];  // always zero-terminated
    std::size_t length;
};

void clear(short_string& string);
void append(short_string& string, const char* text);
void append_char(short_string& string, char character);
