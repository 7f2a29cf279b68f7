/*
 * Checks the hex text forms: hex2 gives two uppercase digits with the high nibble first, and hex1
 * keeps only the low nibble, so 0xAB gives B.
 */
#include "tonewright/hex_forms.h"

#include <gtest/gtest.h>
#include <string>

TEST(HexForms, TwoDigitsUppercaseHighNibbleFirst)
{
    EXPECT_EQ(std::string(hex2(0).text), "00");
    EXPECT_EQ(std::string(hex2(10).text), "0A");
    EXPECT_EQ(std::string(hex2(0x3F).text), "3F");
    EXPECT_EQ(std::string(hex2(0xC0).text), "C0");
    EXPECT_EQ(std::string(hex2(255).text), "FF");
}

TEST(HexForms, OneDigitIsTheLowNibble)
{
    EXPECT_EQ(std::string(hex1(0).text), "0");
    EXPECT_EQ(std::string(hex1(15).text), "F");
    EXPECT_EQ(std::string(hex1(0xAB).text), "B");
}
