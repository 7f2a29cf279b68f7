// The copy the game needs, made by Toneproof from the converter's music
// source: a song as the tracker plays it (--as-played, --song), the fewest
// bytes (--pack), under a prefix; what it refuses; the copy's text; every
// copy assembled by dasm and lwasm and recognised by the proof; the proof's
// lines about the module's songs; two copies assembled into one game.

#include "tests/assembler.h"
#include "tests/toneproof/song_modules.h"
#include "tests/toneproof/toneproof_session.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace toneproof_session;
using namespace song_modules;
using test_support::file_exists;
using test_support::read_file;

const int B = 0xB, D = 0xD, E = 0xE, F = 0xF;

// The symbols the driver defines beyond the assemblers' usual four, which the
// tests' hand-edited sources name.
const std::string more_driver_symbols = "piano\tequ $E0E1\npart2\tequ $F0F1\n";

// A copy for the game assembles, by dasm and by lwasm, to the same bytes.
void expect_assembles(const temp_dir& dir, const std::string& copy)
{
    if (!assembler::available())
        return;
    assembler::assembly dasm = assembler::assemble(dir, assembler::music_source_wrapper(copy) + more_driver_symbols);
    EXPECT_TRUE(dasm.assembled) << copy << ": " << dasm.log;
    if (!assembler::lwasm_available())
        return;
    assembler::assembly lwasm =
        assembler::assemble_with_lwasm(dir, assembler::lwasm_music_source_top(copy) + more_driver_symbols);
    EXPECT_TRUE(lwasm.assembled) << copy << ": " << lwasm.log;
    EXPECT_EQ(lwasm.bytes, dasm.bytes) << copy;
}

// Made by Toneproof, saying nothing, assembled by both assemblers and read
// back with the module: the proof of the copy, which must recognise it.
std::string copy_and_prove(const temp_dir& dir, const std::string& arguments, const std::string& copy,
                           const std::string& proof_options = "")
{
    run_result made = toneproof(dir, arguments + " --output " + copy + " song.asm" +
                                         (arguments.find("--as-played") != std::string::npos ? " song.mod" : ""));
    EXPECT_EQ(made.status, 0) << arguments << ": " << made.errors;
    EXPECT_EQ(made.output + made.errors, "") << arguments;
    expect_assembles(dir, copy);
    run_result proof = toneproof(dir, proof_options + " " + copy + " song.mod");
    EXPECT_EQ(proof.status, 0) << arguments << ": " << proof.errors;
    return proof.output;
}

// Two songs. Song 0: position 0, with E61 on row 1 playing rows 0 and 1
// twice, then position 1, whose B01 on row 63 loops to it: 130 rows of 6
// frames. Song 1: position 2 up to its D00 on row 31: 32 rows. A note on
// channel 0 every fourth row; a note on channel 3 on row 0 of position 0,
// and on row 40 of position 2, which no song plays.
mb::module two_songs()
{
    std::vector<placed> cells = {{0, 0, 3, note(36)}, {0, 1, 2, effect(E, 0x61)}, {1, 63, 1, effect(B, 1)},
                                 {2, 31, 1, effect(D, 0)}, {2, 40, 3, note(40)}};
    for (int pattern = 0; pattern < 3; ++pattern)
        for (int row = 0; row < 64; row += 4)
            cells.push_back({pattern, row, 0, note(36 + pattern + row / 4)});
    return module_of({0, 1, 2}, cells);
}

const std::string two_songs_lines =
    "  Songs in the module, as the tracker plays them: 2\n"
    "    song 0: 2 entries from position $00, looping to entry 1, 15.60 seconds\n"
    "    song 1: 1 entry from position $02, looping to entry 0, 3.84 seconds\n";

std::string first_line(const std::string& what)
{
    return ";--- music data: " + what + " [written by Toneproof " TONEWRIGHT_VERSION "] ---\n\n";
}

// The converter's layout for one small song: row 0 holds C-4 and E-4, F1F
// and EE4 (155 frames: 127, then 28 carried), row 1 is empty (31 frames),
// row 2 holds D-4 and D00.
TEST(GameCopy, TheCopyIsWrittenInTheConvertersLayout)
{
    temp_dir dir;
    convert(dir, "song.", module_of({0}, {{0, 0, 0, note(36)}, {0, 0, 1, note(40)}, {0, 0, 2, effect(F, 0x1F)},
                                          {0, 0, 3, effect(E, 0xE4)}, {0, 2, 0, note(38)}, {0, 2, 3, effect(D, 0)}}));
    struct layout_case {
        std::string arguments;
        std::string text;
    };
    const std::string block_head = "pattern00:\n\tFDB\tadsr\n\tFDB\ttwang\n\n";
    const std::string block_end = "\tFCB\t$00,\t$80\t; end-marker\n\n";
    const std::string equates = "songLength\tEQU\t$01\nloopPosition\tEQU\t$00\n\n;;;;;;;;;;   Pattern  ; Part\n";
    const layout_case cases[] = {
        {"--as-played",
         first_line("song 0 of song.mod as the tracker plays it at 50 frames a second") + equates +
             "script:\n\tFDB\tpattern00, part1, init_part1\n\n" + block_head +
             "\tFCB\t$8C,\t$10,\t\t$7F\t; $00\n\tFCB\t$00,\t\t\t$1C\t; $00\n\tFCB\t$00,\t\t\t$1F\t; $01\n"
             "\tFCB\t$0E,\t\t\t$1F\t; $02\n" + block_end},
        {"--as-played --pack",
         first_line("song 0 of song.mod as the tracker plays it at 50 frames a second, packed") + equates +
             "script:\n\tFDB\tpattern00, part1, init_part1\n\n" + block_head +
             "\tFCB\t$8C,\t$10,\t\t$7F\t; $00\n\tFCB\t$00,\t\t\t$3B\t; $00\n\tFCB\t$0E,\t\t\t$1F\t; $02\n" +
             block_end},
        {"--pack",
         first_line("song.asm, packed") + equates + "script:\n\tFDB\tpattern00, part1, init_part1\n\n" + block_head +
             "\tFCB\t$8C,\t$10,\t\t$04\t; $00\n\tFCB\t$0E,\t\t\t$7C\t; $02\n" + block_end},
    };
    for (const layout_case& test : cases) {
        copy_and_prove(dir, test.arguments, "copy.asm");
        EXPECT_EQ(read_file(dir / "copy.asm"), test.text) << test.arguments;
        // Under a prefix, the same copy with the prefix before every symbol it defines.
        copy_and_prove(dir, test.arguments + " --prefix t_", "prefixed.asm");
        EXPECT_EQ(toneproof(dir, "--prefix t_ --output expected.asm copy.asm").status, 0);
        EXPECT_EQ(read_file(dir / "prefixed.asm"), read_file(dir / "expected.asm")) << test.arguments;
        // Checked before it is written, a copy may go to standard output, through a pipe.
        if (tonewright_session::on_windows())
            continue;
        std::string module = test.arguments == "--pack" ? "" : " song.mod";
        std::string copying = toneproof_command() + " " + test.arguments + " --output /dev/stdout song.asm" + module;
        run_result piped = test_support::run_in(dir, "{ " + copying + " | cat; }");
        EXPECT_EQ(piped.status, 0) << test.arguments << piped.errors;
        EXPECT_EQ(piped.output, test.text) << test.arguments;
    }
}

// A pattern the tracker plays other ways at other positions gives a block
// for each way, named after it with _1, _2; positions played alike share one.
// Each keeps its source block's envelope words and its position's driver
// words, edited here by hand.
TEST(GameCopy, VariantsOfOnePatternAreNamedApart)
{
    struct variant_case {
        const char* name;
        std::vector<int> order;
        std::vector<placed> cells;
        std::string script;
    };
    const std::vector<placed> speed_3_from_row_10 = {{0, 0, 0, note(36)}, {0, 10, 1, effect(F, 3)}};
    std::vector<placed> jump_into_position_1 = speed_3_from_row_10;
    jump_into_position_1.push_back({1, 63, 0, effect(B, 1)});
    jump_into_position_1.push_back({1, 63, 1, effect(D, 0x05)});
    const variant_case cases[] = {
        {"speed 6 then 3 at position 0, speed 3 after", {0, 0, 0}, speed_3_from_row_10,
         "songLength\tEQU\t$03\nloopPosition\tEQU\t$00\n\n;;;;;;;;;;   Pattern  ; Part\nscript:\n"
         "\tFDB\tpattern00, part2, $1234\n\tFDB\tpattern00_1, part1, init_part1\n"
         "\tFDB\tpattern00_1, part1, init_part1\n\npattern00:\n\tFDB\tpiano\n"},
        {"a jump back to row 5 of position 1 splits it", {0, 0, 1}, jump_into_position_1,
         "songLength\tEQU\t$04\nloopPosition\tEQU\t$02\n\n;;;;;;;;;;   Pattern  ; Part\nscript:\n"
         "\tFDB\tpattern00, part2, $1234\n\tFDB\tpattern00_1, part1, init_part1\n"
         "\tFDB\tpattern00_2, part1, init_part1\n\tFDB\tpattern01, part1, init_part1\n\npattern00:\n\tFDB\tpiano\n"},
    };
    for (const variant_case& test : cases) {
        temp_dir dir;
        std::string source = convert(dir, "song.", module_of(test.order, test.cells));
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"pattern00, part1, init_part1",
                                                                            "pattern00, part2, $1234"},
                                       {"pattern00:\n\tFDB\tadsr", "pattern00:\n\tFDB\tpiano"}})
            source.replace(source.find(from), from.size(), to);
        test_support::write_file(dir / "song.asm", source);
        for (const std::string arguments : {"--as-played", "--as-played --pack"}) {
            std::string proof = copy_and_prove(dir, arguments, "copy.asm");
            EXPECT_NE(proof.find("  Form: song 0 as the tracker plays it\n"), std::string::npos) << test.name << proof;
            std::string copy = read_file(dir / "copy.asm");
            EXPECT_NE(copy.find(test.script), std::string::npos) << test.name << ", " << arguments << "\n" << copy;
            EXPECT_NE(copy.find("pattern00_1:\n\tFDB\tpiano\n\tFDB\ttwang\n"), std::string::npos) << copy;
        }
    }
}

// A refusal writes nothing: no copy, and no input overwritten.
TEST(GameCopy, WhatCannotBeCopiedIsRefused)
{
    temp_dir dir;
    convert(dir, "song.", two_songs());
    convert(dir, "one.", module_of({0}, {}));
    convert(dir, "empty.", module_of({}, {}));
    ASSERT_EQ(toneproof(dir, "--as-played --output played.asm one.asm one.mod").status, 0);
    test_support::write_file(dir / "named.asm", "myenv\tEQU\t$1234\n" + hand_written("\tFCB\t$0C, $02\n"));
    std::string named = read_file(dir / "named.asm");
    test_support::write_file(dir / "named.asm", named.replace(named.find("\tFDB\tadsr\n"), 10, "\tFDB\tmyenv\n"));
    struct refused {
        std::string arguments, message;
    };
    const refused cases[] = {
        {"--as-played --song 3 --output x.asm song.asm song.mod", "song.mod: --song 3, but the module holds 2 songs"},
        {"--as-played --song 1 --output x.asm one.asm one.mod", "one.mod: --song 1, but the module holds 1 song"},
        {"--as-played --output x.asm empty.asm empty.mod", "empty.mod: --song 0, but the module holds 0 songs"},
        {"--as-played --output x.asm one.asm song.mod",
         "one.asm: its bytes differ from those Tonewright writes for song.mod: songLength 1, the module's 3"},
        {"--as-played --output x.asm played.asm one.mod",
         "played.asm: its bytes differ from those Tonewright writes for one.mod: first at position $00, pattern $00 "
         "(pattern00), row $00"},
        {"--as-played --output ./song.asm song.asm song.mod",
         "./song.asm: the copy would overwrite the music source itself; name another file"},
        {"--as-played --output song.mod song.asm song.mod",
         "song.mod: the copy would overwrite the module itself; name another file"},
        {"--pack --output song.asm song.asm", "song.asm: the copy would overwrite the music source itself; name "
                                              "another file"},
        {"--pack --output x.asm named.asm",
         "named.asm: the copy would use myenv, which the music source defines and the copy would not: write its "
         "value in its place"},
        {"one.asm empty.mod", "one.asm: its notes differ from the music source Tonewright writes for empty.mod and "
                              "from each of its songs as the tracker plays them: the module plays no row"},
    };
    const std::string source = read_file(dir / "song.asm"), module = read_file(dir / "song.mod");
    for (const refused& test : cases) {
        run_result run = toneproof(dir, test.arguments);
        EXPECT_EQ(run.status, 2) << test.arguments;
        EXPECT_EQ(run.errors, "Toneproof: " + test.message + "\n");
        EXPECT_EQ(run.output, "");
        EXPECT_FALSE(file_exists(dir / "x.asm")) << test.arguments;
        EXPECT_EQ(read_file(dir / "song.asm"), source) << test.arguments;
        EXPECT_EQ(read_file(dir / "song.mod"), module) << test.arguments;
    }
}

// The proof recognises each form of the module's music: the converter's, or
// a song as the tracker plays it at the frame rate given; packed, prefixed
// or not. It names the form and the songs, says when the driver plays them
// back to back, and counts what the form plays: the converter's every
// position once, a song its rows once a play, the commands it carries not
// lost; the rows no song plays are a kind of their own. Any other source is
// refused where it first sounds otherwise than the converter's.
TEST(GameCopy, TheProofRecognisesAndCountsEveryFormOfTheModule)
{
    temp_dir dir;
    convert(dir, "song.", two_songs());
    struct form_case {
        std::string arguments;  // that make the copy; none for the converter's source itself
        std::string rate;       // --frames-per-second, for the copy and its proof
        std::string lines;      // from "  Form:" to the end of the song section
        std::string pace;
        std::map<std::string, int> counts;  // by --places
    };
    const std::string converter = "  Form: the converter's music source\n" + two_songs_lines +
                                  "  The driver plays them back to back: Toneproof --as-played --song N --output FILE "
                                  "makes a copy of one.\n\n";
    const std::string converter_pace = "  Pace: speed 6 and tempo 125 at position $00, row $00; the driver's first "
                                       "row lasts 2 frames at 50 frames a second: plays 3.00 times as fast as the "
                                       "tracker\n";
    auto song_pace = [](int song, int rate) {
        return "  Pace: follows the tracker (song " + std::to_string(song) + " at " + std::to_string(rate) +
               " frames a second); B, D, E6x, EEx and F are carried\n";
    };
    const std::map<std::string, int> converter_counts = {
        {"fourth channel", 2}, {"effect E6", 1}, {"effect B", 1}, {"effect D", 1}, {"never played", 32}};
    const std::map<std::string, int> song_0_counts = {{"fourth channel", 2}, {"never played", 32}};
    // At 60 frames a second, song 1's 32 rows of 7.2 frames end at frame 230.
    const std::string songs_at_60 = "  Songs in the module, as the tracker plays them: 2\n"
                                    "    song 0: 2 entries from position $00, looping to entry 1, 15.60 seconds\n"
                                    "    song 1: 1 entry from position $02, looping to entry 0, 3.83 seconds\n\n";
    const form_case cases[] = {
        {"", "", converter, converter_pace, converter_counts},
        {"--pack", "", converter, converter_pace, converter_counts},
        {"--pack --prefix t_", "", converter, converter_pace, converter_counts},
        {"--as-played", "", "  Form: song 0 as the tracker plays it\n" + two_songs_lines + "\n", song_pace(0, 50),
         song_0_counts},
        {"--as-played --song 1", "", "  Form: song 1 as the tracker plays it\n" + two_songs_lines + "\n",
         song_pace(1, 50), {{"never played", 32}}},
        {"--as-played --song 1 --pack --prefix level_", "",
         "  Form: song 1 as the tracker plays it\n" + two_songs_lines + "\n", song_pace(1, 50), {{"never played", 32}}},
        {"--as-played --pack", "--frames-per-second 60 ", "  Form: song 0 as the tracker plays it\n" + songs_at_60,
         song_pace(0, 60), song_0_counts},
    };
    for (const form_case& test : cases) {
        SCOPED_TRACE(test.arguments + " " + test.rate);
        std::string copy = test.arguments.empty() ? "song.asm" : "copy.asm";
        std::string proof = test.arguments.empty() ? toneproof(dir, "song.asm song.mod").output
                                                   : copy_and_prove(dir, test.rate + test.arguments, copy, test.rate);
        std::size_t form = proof.find("  Form: ");
        ASSERT_NE(form, std::string::npos) << proof;
        EXPECT_EQ(proof.substr(form, proof.find("\nBytes", form) + 1 - form), test.lines);
        EXPECT_NE(proof.find(test.pace), std::string::npos) << proof;
        EXPECT_NE(proof.find("  Rows no song of the module plays: 32\n    position $02, pattern $02, row $20\n"),
                  std::string::npos)
            << proof;
        run_result places = toneproof(dir, test.rate + "--places " + copy + " song.mod");
        EXPECT_EQ(places.status, 0) << places.errors;
        std::map<std::string, int> counts;
        std::istringstream lines(places.output);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line))
            ++counts[line.substr(0, line.find('\t'))];
        EXPECT_EQ(counts, test.counts);
    }
    // Made at 60 frames a second, proved at 50: row 4 of position 0 is struck
    // at frame 8 by the converter's source, at frame 14 by the copy (the loop).
    const std::string sounds_other = "its notes differ from the music source Tonewright writes for song.mod and from "
                                     "each of its songs as the tracker plays them: first at ";
    run_result at_50 = toneproof(dir, "copy.asm song.mod");
    EXPECT_EQ(at_50.status, 2);
    EXPECT_EQ(at_50.errors, "Toneproof: copy.asm: " + sounds_other + "position $00, pattern $00, row $04\n");
    // One byte changed, on row 4 of position 1.
    std::string text = read_file(dir / "song.asm");
    std::size_t row = text.find("; $04\n", text.find("pattern01:\n"));
    std::size_t note = text.rfind("\tFCB\t$", row) + 5;
    text.replace(note, 3, text.compare(note, 3, "$3B") == 0 ? "$3A" : "$3B");
    test_support::write_file(dir / "edited.asm", text);
    run_result edited = toneproof(dir, "--places edited.asm song.mod");
    EXPECT_EQ(edited.status, 2);
    EXPECT_EQ(edited.errors, "Toneproof: edited.asm: " + sounds_other + "position $01, pattern $01, row $04\n");
}

// Nested pattern loops at position 1 (see the song tests): 4,096 rows are
// copied; 4,160 are refused by every run that reads the module.
TEST(GameCopy, AnEntryTooLongForABlockIsRefusedByEveryRun)
{
    auto nested = [](int inner_row) {
        return module_of({0, 1}, {{1, 0, 0, note(36)}, {1, inner_row, 0, effect(E, 0x64)},
                                  {1, 63, 1, effect(E, 0x6F)}});
    };
    temp_dir dir;
    convert(dir, "song.", nested(47));
    std::string proof = copy_and_prove(dir, "--as-played --pack", "copy.asm");
    EXPECT_NE(proof.find("    song 0: 2 entries from position $00, looping to entry 0, 499.20 seconds\n"),
              std::string::npos)
        << proof;
    convert(dir, "song.", nested(48));
    for (const std::string arguments : {"", "--places", "--strict", "--as-played --output x.asm"}) {
        run_result run = toneproof(dir, arguments + " song.asm song.mod");
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.errors, "Toneproof: song.mod: song 0 plays more than 4096 rows at position $01 without leaving "
                              "it, more than a block may hold\n");
        EXPECT_EQ(run.output, "");
    }
    EXPECT_FALSE(file_exists(dir / "x.asm"));
}

// Five positions entered one row at a time: positions 0 to 3 (pattern 0)
// break into the next at the same row, position 4 (pattern 1) jumps back to
// position 0 at the next row, until its row R jumps to row 0: 5 x (R + 1)
// entries. 255 fit in a script (songLength $FF); 260 are refused.
TEST(GameCopy, ASongOfMoreEntriesThanAScriptHoldsIsRefused)
{
    auto entries_up_to = [](int last_row) {
        std::vector<placed> cells;
        for (int row = 0; row < 64; ++row) {
            int next = row < last_row ? row + 1 : 0;
            cells.push_back({0, row, 0, effect(D, row / 10 * 16 + row % 10)});
            cells.push_back({1, row, 0, effect(B, 0)});
            cells.push_back({1, row, 1, effect(D, next / 10 * 16 + next % 10)});
        }
        return module_of({0, 0, 0, 0, 1}, cells);
    };
    temp_dir dir;
    convert(dir, "song.", entries_up_to(50));
    std::string proof = copy_and_prove(dir, "--as-played", "copy.asm");
    EXPECT_NE(proof.find("    song 0: 255 entries from position $00, looping to entry 0, 30.60 seconds\n"),
              std::string::npos)
        << proof;
    EXPECT_NE(read_file(dir / "copy.asm").find("songLength\tEQU\t$FF\n"), std::string::npos);
    convert(dir, "song.", entries_up_to(51));
    EXPECT_EQ(toneproof(dir, "song.asm song.mod").status, 0);
    run_result run = toneproof(dir, "--as-played --pack --output x.asm song.asm song.mod");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "Toneproof: song.mod: song 0 plays 260 entries as the tracker plays it, more than the 255 "
                          "a script may hold\n");
    EXPECT_FALSE(file_exists(dir / "x.asm"));
}

// The title tune and the level tune of one module, each under its prefix,
// assembled together by dasm and by lwasm to the same bytes and symbols.
TEST(GameCopy, TwoCopiesUnderTwoPrefixesAssembleIntoOneGame)
{
    temp_dir dir;
    convert(dir, "song.", two_songs());
    copy_and_prove(dir, "--as-played --pack --prefix title_", "title.asm");
    copy_and_prove(dir, "--as-played --song 1 --prefix level_", "level.asm");
    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    test_support::write_file(dir / "both.asm", "\tinclude \"title.asm\"\n\tinclude \"level.asm\"\n");
    assembler::assembly dasm = assembler::assemble(dir, assembler::music_source_wrapper("both.asm"));
    ASSERT_TRUE(dasm.assembled) << dasm.log;
    EXPECT_EQ(dasm.symbols.at("title_songLength"), 2u);
    EXPECT_EQ(dasm.symbols.at("title_loopPosition"), 1u);
    EXPECT_EQ(dasm.symbols.at("level_songLength"), 1u);
    EXPECT_EQ(dasm.symbols.at("title_script"), assembler::origin);
    EXPECT_EQ(dasm.symbols.count("songLength"), 0u);
    if (!assembler::lwasm_available())
        GTEST_SKIP() << "lwasm is not on PATH";
    assembler::assembly lwasm = assembler::assemble_with_lwasm(dir, assembler::lwasm_music_source_top("both.asm"));
    ASSERT_TRUE(lwasm.assembled) << lwasm.log;
    EXPECT_EQ(lwasm.bytes, dasm.bytes);
    EXPECT_EQ(lwasm.symbols, dasm.symbols);
}

}  // namespace
