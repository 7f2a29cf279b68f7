// Short strings hold at most 255 characters: a longer text is cut, which is
// how a long file name shortens a console line.

#include "tracker/short_string.h"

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
