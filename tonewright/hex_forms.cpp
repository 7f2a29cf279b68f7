/*
 * Turns a byte into two uppercase hex digits, or its low nibble into one, by indexing a
 * sixteen-character digit table.
 */
#include "tonewright/hex_forms.h"

namespace {
const char hex_digits[] = "0123456789ABCDEF";
constexpr std::uint8_t nibble_mask = 0x0F;
constexpr int nibble_bits = 4;
}

hex_text hex2(std::uint8_t value)
{
    return hex_text{{hex_digits[value >> nibble_bits], hex_digits[value & nibble_mask], '\0'}};
}

hex_text hex1(std::uint8_t value)
{
    return hex_text{{hex_digits[value & nibble_mask], '\0', '\0'}};
}
