#pragma once
// The two hexadecimal forms used in every file and console line of the
// converter: a byte as two uppercase digits, high nibble first (10 is 0A),
// and the low nibble of a byte as one digit. Neither has a field width or a
// "$"; a "$" in front belongs to the text before the number.

#include <cstdint>

struct hex_text {
    char text[3];
};

hex_text hex2(std::uint8_t value);
hex_text hex1(std::uint8_t value);
