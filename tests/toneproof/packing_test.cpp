// The fewest bytes: empty rows joined to the row before, rows over 127
// frames split again, blocks alike made one, only what the song plays kept;
// and the comparison of what two copies strike, which decides whether a
// copy is written.

#include "tests/toneproof/source_in_memory.h"
#include "toneproof/game_copy.h"
#include "toneproof/music_copy.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace source_in_memory;

// "a b | a: 0C/9;0 8D0E/1;3 | b: ...": the block each entry plays, then
// each block's rows as note bytes / frames ; row comment.
std::string described(const music_copy& copy)
{
    std::string text;
    for (const copy_entry& entry : copy.script)
        text += (text.empty() ? "" : " ") + copy.blocks[static_cast<std::size_t>(entry.block)].label;
    for (const copy_block& block : copy.blocks) {
        text += " | " + block.label + ":";
        for (const copy_row& row : block.rows) {
            char bytes[8] = "";
            text += " ";
            for (int note = 0; note < row.note_count; ++note) {
                std::snprintf(bytes, sizeof bytes, "%02X", row.notes[note]);
                text += bytes;
            }
            text += "/" + std::to_string(row.frames) + ";" + std::to_string(row.comment_row);
        }
    }
    return text;
}

music_copy packed(const std::string& text)
{
    music_copy copy = copy_of_source(source_of(text));
    pack_copy(copy);
    name_blocks(copy);
    return copy;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(Packing, EmptyRowsJoinAndBlocksAlikeBecomeOne)
{
    struct pack_case {
        const char* name;
        std::string source;
        const char* copy;
    };
    const block_text alike_a = {"a", "$0C, 4"}, alike_b = {"b", "$0C, 2, $00, 2"};
    const std::string two_envelopes = song_text(0, {"a", "b"}, {alike_a, {"b", "$0C, 4"}});
    const std::string three_positions =
        song_text(0, {"a", "b", "c"}, {{"a", "$0C, 1"}, {"b", "$0D, 1"}, {"c", "$0E, 1"}, {"d", "$0F, 1"}});
    const pack_case cases[] = {
        {"empty rows join the row before", song_text(0, {"a"}, {{"a", "$0C, 2, $00, 3, $00, 4, $8D, $0E, 1"}}),
         "a | a: 0C/9;0 8D0E/1;3"},
        {"a block's first row stays", song_text(0, {"a"}, {{"a", "$00, 2, $00, 3, $0C, 1"}}), "a | a: /5;0 0C/1;2"},
        {"joined past 127 frames: the rest carried by empty rows",
         song_text(0, {"a"}, {{"a", "$0C, 100, $00, 100, $00, 100, $0D, 1"}}), "a | a: 0C/127;0 /127;0 /46;0 0D/1;3"},
        {"blocks alike once joined become the first the script names",
         song_text(0, {"b", "a", "b"}, {alike_a, alike_b}), "b b b | b: 0C/4;0"},
        {"other envelope words keep blocks apart", replaced(two_envelopes, "b:\n FDB adsr", "b:\n FDB piano"),
         "a b | a: 0C/4;0 | b: 0C/4;0"},
        {"only the entries songLength plays, and their blocks",
         replaced(three_positions, "songLength EQU 3", "songLength EQU 2"), "a b | a: 0C/1;0 | b: 0D/1;0"},
    };
    for (const pack_case& test : cases) {
        music_copy copy = packed(test.source);
        EXPECT_EQ(described(copy), test.copy) << test.name;
        // Written and read back, it strikes what the source strikes.
        music_copy read_back = copy_of_source(source_of(copy_text(copy, "song.asm, packed")));
        EXPECT_FALSE(compare_sound(read_back, copy_of_source(source_of(test.source))).found) << test.name;
    }
}

// A row's comment is its index in its source block: two hexadecimal digits,
// more past $FF.
TEST(Packing, ARowCommentTakesMoreDigitsPastFF)
{
    std::string text = copy_text(packed(one_block_song(1, 300)), "song.asm, packed");
    EXPECT_NE(text.find("\tFCB\t$0C,\t\t\t$01\t; $FF\n\tFCB\t$0C,\t\t\t$01\t; $100\n"), std::string::npos);
    EXPECT_NE(text.find("\tFCB\t$0C,\t\t\t$01\t; $12B\n\tFCB\t$00,\t$80\t; end-marker\n"), std::string::npos);
}

// Where a copy first sounds other than the song it was made from: the
// reference's entry and row holding the first strike that differs, or its
// last row when only the end or the loop does.
TEST(Packing, TheFirstStrikeThatDiffersIsNamed)
{
    struct heard_case {
        const char* name;
        std::string heard;
        bool found;
        int entry, row;
    };
    const block_text a = {"a", "$0C, 2, $00, 2, $0D, 2"}, b = {"b", "$8E, $0F, 3"};
    const std::string reference = song_text(0, {"a", "b"}, {a, b});
    const heard_case cases[] = {
        {"the same strikes in fewer rows", song_text(0, {"a", "b"}, {{"a", "$0C, 4, $0D, 2"}, b}), false, 0, 0},
        {"a byte changed", song_text(0, {"a", "b"}, {a, {"b", "$8E, $10, 3"}}), true, 1, 0},
        {"a note a frame late", song_text(0, {"a", "b"}, {{"a", "$0C, 2, $00, 3, $0D, 1"}, b}), true, 0, 2},
        {"notes swapped between voices", song_text(0, {"a", "b"}, {a, {"b", "$8F, $0E, 3"}}), true, 1, 0},
        {"a note missing", song_text(0, {"a", "b"}, {a, {"b", "$00, 3"}}), true, 1, 0},
        {"a note more", song_text(0, {"a", "b"}, {a, {"b", "$8E, $0F, 3, $0C, 1"}}), true, 1, 0},
        {"the song ends later", song_text(0, {"a", "b"}, {a, {"b", "$8E, $0F, 4"}}), true, 1, 0},
        {"the loop starts elsewhere", song_text(1, {"a", "b"}, {a, b}), true, 1, 0},
    };
    const music_copy heard_from = copy_of_source(source_of(reference));
    for (const heard_case& test : cases) {
        sound_difference first = compare_sound(copy_of_source(source_of(test.heard)), heard_from);
        EXPECT_EQ(first.found, test.found) << test.name;
        if (test.found) {
            EXPECT_EQ(first.entry, test.entry) << test.name;
            EXPECT_EQ(first.row, test.row) << test.name;
        }
        // A copy's text is checked so before it is written.
        std::string refused;
        try {
            check_copy_sounds(test.heard, heard_from, "copy.asm");
        } catch (const refusal& copy_refused) {
            refused = refusal_text(copy_refused);
        }
        EXPECT_EQ(refused, test.found ? "Toneproof: copy.asm: read back, the copy does not sound as the song it was "
                                        "made from"
                                      : "")
            << test.name;
    }
}

}  // namespace
