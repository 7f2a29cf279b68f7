/*
 * Keeps bounded text: each call updates the length and rewrites the terminating zero, and anything
 * past short_string_capacity is dropped rather than stored.
 */
#include "short_string.h"

#include <cstring>

void clear(short_string& string)
{
    string.length = 0;
    string.text[0] = '\0';
}

void append_char(short_string& string, char character)
{
    if (string.length == short_string_capacity)
        return;
    string.text[string.length] = character;
    string.length++;
    string.text[string.length] = '\0';
}

void append(short_string& string, const char* text)
{
    std::size_t room = short_string_capacity - string.length;
    std::size_t length = std::strlen(text);
    // Copies only what fits: with 2 characters of room, a 5-character text adds 2.
    std::size_t taken = length < room ? length : room;
    std::memcpy(string.text + string.length, text, taken);
    string.length += taken;
    string.text[string.length] = '\0';
}
