#pragma once
// Toneproof's steps driven on music sources held in memory: a text read as
// the driver reads it, or the refusal it meets, with no file and no program.

#include "tests/toneproof/toneproof_session.h"
#include "toneproof/music_source.h"
#include "toneproof/refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace source_in_memory {

using toneproof_session::hand_written;
using toneproof_session::one_block_song;

// The text read as song.asm; a refusal fails the test and gives an empty source.
inline music_source source_of(const std::string& text)
{
    try {
        return parse_music_source(text, "song.asm");
    } catch (const refusal& refused) {
        ADD_FAILURE() << refusal_text(refused);
        return music_source{};
    }
}

// The refusal the text meets, read as tune.asm; status 0 when it is read.
inline refusal refusal_of(const std::string& text)
{
    try {
        parse_music_source(text, "tune.asm");
    } catch (const refusal& refused) {
        return refused;
    }
    return refusal{0, "", 0, ""};
}

// A block of a song: its label and its FCB bytes before the end marker.
struct block_text {
    std::string label;
    std::string bytes;
};

// A song whose positions each name one of the blocks.
inline std::string song_text(int loop_position, const std::vector<std::string>& positions,
                             const std::vector<block_text>& blocks)
{
    std::string text = "songLength EQU " + std::to_string(positions.size()) +
                       "\nloopPosition EQU " + std::to_string(loop_position) + "\nscript:\n";
    for (const std::string& label : positions)
        text += " FDB " + label + ", part1, init_part1\n";
    for (const block_text& block : blocks)
        text += block.label + ":\n FDB adsr, twang\n" + (block.bytes.empty() ? "" : " FCB " + block.bytes + "\n") +
                " FCB $00, $80\n";
    return text;
}

}  // namespace source_in_memory
