/*
 * Builds short strings in place, keeping the text zero-terminated after every change and dropping
 * whatever would go past short_string_capacity.
 */
#include "tracker/short_string.h"

void clear(short_string& string)
{
    string.length = 0;
    string.text[0] = '\0';
}

void append_char(short_string& string, char character)
{
    // A full string drops the character, leaving its extra slot for the terminator.
    if (string.length == short_string_capacity)
        return;
    string.text[string.length] = character;
    string.length++;
    string.text[string.length] = '\0';
}

void append(short_string& string, const char* text)
{
    std::size_t length = string.length;
    for (; *text != '\0' && length < short_string_capacity; ++text)
        string.text[length++] = *text;
    string.text[length] = '\0';
    string.length = length;
}
