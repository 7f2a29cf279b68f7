// A music source read from text as the driver reads it: the equates, the
// script's entries over any lines, the blocks that two labels may name, the
// rows byte by byte, and a refusal at the line of what it is about.

#include "tests/toneproof/source_in_memory.h"

#include <gtest/gtest.h>

namespace {

using namespace source_in_memory;

std::string text_at(const music_source& source, text_span span)
{
    return source.text.substr(span.offset, span.length);
}

std::string hex(unsigned byte)
{
    const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 15]};
}

// The script as "pattern word word >block @line", the blocks as
// "label@line envelopes: notes/speed@line", a row's notes and speed in hex.
std::string script_of(const music_source& source)
{
    std::string text;
    for (const script_entry& entry : source.script)
        text += text_at(source, entry.pattern) + " " + text_at(source, entry.words[0]) + " " +
                text_at(source, entry.words[1]) + " >" + std::to_string(entry.block) + " @" +
                std::to_string(entry.line) + "; ";
    return text;
}

std::string blocks_of(const music_source& source)
{
    std::string text;
    for (const pattern_block& block : source.blocks) {
        text += block.label + "@" + std::to_string(block.line) + " " + block.envelopes[0] + "," +
                block.envelopes[1] + ":" + (block.named_by_script ? "" : " (unnamed)");
        for (const driver_row& row : block.rows) {
            text += " ";
            for (int note = 0; note < row.note_count; ++note)
                text += hex(row.notes[note]) + (note + 1 < row.note_count ? "," : "");
            text += "/" + hex(row.speed) + "@" + std::to_string(row.line);
        }
        text += " (" + std::to_string(block_size(block)) + " bytes); ";
    }
    return text;
}

TEST(ToneproofSourceText, EveryFieldIsReadWhereItStands)
{
    const music_source source = source_of("* a prefixed copy\n"
                                          "t_songLength  EQU  $03\n"
                                          "t_loopPosition equ %1\n"
                                          "t_script:\n"
                                          "  FDB t_a, part1\n"
                                          "  FDB init_part1\n"
                                          "  FDB t_b, $10, 2\n"
                                          "  FDB t_a, part1, init_part1\n"
                                          "t_a\n"
                                          "t_alias:\n"
                                          "  FDB adsr, twang\n"
                                          "  FCB $8C, $80\n"
                                          "  FCB $7F, 3, $00, 2, $00, $80\n"
                                          "t_b:\n"
                                          "  FDB 16, $02\n"
                                          "  FCB $45, $7F, $00, $80\n"
                                          "t_never: FDB adsr, twang\n"
                                          "  FCB $00, $80\n");
    EXPECT_EQ(source.path, "song.asm");
    EXPECT_EQ(source.song_length, 3);
    EXPECT_EQ(source.song_length_line, 2);
    EXPECT_EQ(source.loop_position, 1);
    EXPECT_EQ(source.loop_position_line, 3);
    EXPECT_EQ(source.script_label, "t_script");
    // An entry is at the line of its pattern's label, its words wherever they stand.
    EXPECT_EQ(script_of(source), "t_a part1 init_part1 >0 @5; t_b $10 2 >1 @7; t_a part1 init_part1 >0 @8; ");
    // t_a and t_alias name one block, labelled by the label its data follows;
    // a row over two lines is at the line of its first byte; envelope numbers by their value.
    EXPECT_EQ(blocks_of(source), "t_alias@10 adsr,twang: 8C,80,7F/03@12 /02@13 (12 bytes); "
                                 "t_b@14 16,2: 45/7F@16 (8 bytes); t_never@17 adsr,twang: (unnamed) (6 bytes); ");
    EXPECT_EQ(script_size(source), 18);
    EXPECT_EQ(total_size(source), 18 + 12 + 8 + 6);

    // Every name in file order, * after those the file defines: what a prefix goes before.
    std::string names;
    for (const name_place& name : source.names)
        names += text_at(source, {name.offset, name.length}) + (name.defined_here ? "* " : " ");
    EXPECT_EQ(names, "t_songLength* t_loopPosition* t_script* t_a* part1 init_part1 t_b* t_a* part1 init_part1 "
                     "t_a* t_alias* adsr twang t_b* t_never* adsr twang ");
}

// Each refusal names the line of what it is about: the byte, the word, the
// label, the equate, counted through CR LF, byte order marks and comments.
TEST(ToneproofSourceText, ARefusalNamesTheLineItIsAbout)
{
    struct refused {
        const char* name;
        std::string text;
        int line;
        std::string reason;  // a part of it
    };
    const std::string equates = "songLength EQU 1\nloopPosition EQU 0\n";
    const std::string block = "block:\n FDB adsr, twang\n FCB $00, $80\n";
    const refused cases[] = {
        {"a speed on a later line than its row's notes", hand_written("\tFCB\t$8C\n\tFCB\t$0C\n\tFCB\t$80\n"), 10,
         "the speed byte $80"},
        {"a fourth note byte on a later line", hand_written("\tFCB\t$8C, $8C\n\tFCB\t$8C, $0C, 2\n"), 9,
         "more than three note bytes"},
        {"the value out of range among several", hand_written("\tFCB\t$0C, $02, $0D, 300\n"), 8, "the value 300 is"},
        {"a missing block named on the second line of its entry",
         equates + "script:\n FDB block, part1\n FDB init_part1, nowhere\n FDB part1, init_part1\n" + block, 5,
         "names nowhere, which the file does not define"},
        {"an entry cut short, at its last word",
         equates + "script:\n FDB block, part1, init_part1\n FDB block\n\n FDB part1\n" + block, 7,
         "a script entry is three words"},
        {"a block without its end marker at the end of the file, at its label",
         equates + "script:\n FDB block, part1, init_part1\nblock:\n FDB adsr, twang\n FCB $0C, 2\n\n* the end\n", 5,
         "the block block has no end marker"},
        {"an unfinished block of two labels, by the second",
         equates + "script:\n FDB block, part1, init_part1\nblock:\nalias:\n FDB adsr, twang\n FCB $0C, 2\nnext:\n",
         6, "the block alias has no end marker"},
        {"songLength beyond the script, at its equate after the blocks",
         "loopPosition EQU 0\nscript:\n FDB block, part1, init_part1\n" + block + "songLength EQU 2\n", 7,
         "songLength 2 is beyond the script's 1 entries"},
        {"loopPosition past the song, at its equate",
         "songLength EQU 1\nscript:\n FDB block, part1, init_part1\n" + block + "\nloopPosition EQU $FFFF\n", 8,
         "loopPosition 65535 is not a position"},
        {"a prefix found from songLength needs every name prefixed",
         "t_songLength EQU 1\nloopPosition EQU 0\nt_script:\n FDB block, part1, init_part1\n" + block, 0,
         "no loopPosition equate"},
        {"an equate defined twice names its first line", equates + "\nsongLength EQU 1\n", 4, "(first on line 1)"},
        {"CR LF, a byte order mark and comment lines count as lines",
         "\xEF\xBB\xBF* tune\r\n\r\nsongLength EQU 1\r\n  * indented\r\nloopPosition EQU 0 ; x\r\nscript:\r\n"
         " FDB nowhere, part1, init_part1\r\n",
         7, "names nowhere"},
        {"one pass of more rows than 65536 positions of 64", one_block_song(64, 65537), 1,
         "plays 4194368 rows"},
    };
    for (const refused& test : cases) {
        const refusal refused = refusal_of(test.text);
        EXPECT_EQ(refused.status, exit_refused) << test.name;
        EXPECT_EQ(refused.file, "tune.asm") << test.name;
        EXPECT_EQ(refused.line, test.line) << test.name << ": " << refused.reason;
        EXPECT_NE(refused.reason.find(test.reason), std::string::npos) << test.name << ": " << refused.reason;
        // A refused reading leaves nothing behind for the next.
        const music_source next = source_of(hand_written("\tFCB\t$0C, $02\n"));
        EXPECT_EQ(next.blocks.size(), 1u) << test.name;
        EXPECT_EQ(next.names.size(), 9u) << test.name;
    }
}

}  // namespace
