#pragma once
// A text as a JSON string, for the page's entries: quotes and backslashes
// escaped, control characters as \u00XX; every other byte as it is, so UTF-8
// passes whole.

#include <cstdio>
#include <string>

inline std::string json_text(const std::string& text)
{
    std::string quoted = "\"";
    for (char character : text) {
        unsigned char byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += character;
        }
    }
    return quoted + "\"";
}
