#pragma once
// The music source written again with a prefix before every symbol it
// defines (songLength, loopPosition, script, the pattern labels, any other
// label), where it is defined and wherever an FDB word names it, so several
// songs can be assembled into one game. The driver's symbols (adsr, twang,
// part1, init_part1), which the file uses but does not define, and every
// other byte stay as they are.

#include "toneproof/music_source.h"

#include <string>
#include <string_view>
#include <vector>

// The copy, in pieces of the music source's text and the prefix between them:
// views of both, good while the source and the prefix are.
std::vector<std::string_view> prefixed_pieces(const music_source& source, std::string_view prefix);

// Writes the copy; the copy must not be the music source itself, and a
// failed write removes it (status 2 for both).
void write_prefixed_copy(const music_source& source, const std::string& prefix, const std::string& path);
