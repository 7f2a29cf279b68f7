// Short strings hold at most 255 characters: a longer text is cut, which is
// how a long file name shortens a console line.

#include "short_string.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShortString, JoiningPastTheCapacityCutsTheText)
{
    short_string line;
    clear(line);
    append(line, std::string(250, 'a').c_str());
    append(line, "bcdefgh");
    EXPECT_EQ(line.length, 255u);
    EXPECT_EQ(std::string(line.text), std::string(250, 'a') + "bcdef");
    append(line, "more");
    append_char(line, 'x');
    EXPECT_EQ(std::string(line.text), std::string(250, 'a') + "bcdef");
}

TEST(ShortString, CharactersAreAppendedOneByOne)
{
    short_string name;
    clear(name);
    append_char(name, 'K');
    append_char(name, '\xE9');
    EXPECT_EQ(std::string(name.text), "K\xE9");
    EXPECT_EQ(name.length, 2u);
}
