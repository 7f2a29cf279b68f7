// What Toneproof says of a music source: the events the driver plays, the
// bytes each block takes (as dasm lays them out), what the driver does not
// get of the module, and the statuses a build can test; and the prefixed
// copies that let two songs be assembled into one game.

#include "tests/assembler.h"
#include "tests/toneproof/toneproof_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

using namespace toneproof_session;
namespace mb = module_builder;
using test_support::read_file;
using tonewright_session::one_note_module;

const std::string demo_module = std::string(SOURCE_DIR) + "/examples/demo.mod";

// The demo, converted in the folder: demo.mod and demo.asm.
void convert_demo(const temp_dir& dir)
{
    test_support::write_file(dir / "demo.mod", read_file(demo_module));
    ASSERT_EQ(test_support::run_in(dir, test_support::launch(TONEWRIGHT_PROGRAM) + " demo.mod").status, 0);
}

TEST(ToneproofEvents, TheDemosEventsAreTheExpectedOnes)
{
    temp_dir dir;
    convert_demo(dir);
    run_result run = toneproof(dir, "--events demo.asm");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, read_file(std::string(SOURCE_DIR) + "/tests/fixtures/demo_events.tsv"));
}

// Rows of several speeds, notes filling the voices in order, every drum,
// empty rows that take their time, two positions of one block and a loop:
// the events are one pass, the loops change only the song's length.
TEST(ToneproofEvents, RowsPlayInOrderEachForItsSpeed)
{
    temp_dir dir;
    test_support::write_file(dir / "song.asm",
                             "songLength EQU 2\nloopPosition EQU 1\nscript:\n FDB block,part1,init_part1\n"
                             " FDB block,part1,init_part1\nblock:\n FDB adsr,twang\n"
                             " FCB $00,$03\n FCB $C1,$EF,$45,$05\n FCB $0C,$01\n FCB $00,$80\n");
    run_result events = toneproof(dir, "--events --loops 3 song.asm");
    EXPECT_EQ(events.output, events_header +
                                 "3\t0\tblock\t1\t0\tC1\thihat drum\n"
                                 "3\t0\tblock\t1\t1\tEF\tsnare drum\n"
                                 "3\t0\tblock\t1\t2\t45\tdrum $05\n"
                                 "8\t0\tblock\t2\t0\t0C\tC-4\n"
                                 "12\t1\tblock\t1\t0\tC1\thihat drum\n"
                                 "12\t1\tblock\t1\t1\tEF\tsnare drum\n"
                                 "12\t1\tblock\t1\t2\t45\tdrum $05\n"
                                 "17\t1\tblock\t2\t0\t0C\tC-4\n");
    run_result proof = toneproof(dir, "--loops 3 --frames-per-second 60 song.asm");
    EXPECT_NE(proof.output.find("  One pass: 6 rows, 18 frames, 0.30 seconds at 60 frames a second\n"
                                "  With 3 loops: 45 frames, 0.75 seconds\n"),
              std::string::npos)
        << proof.output;
    EXPECT_NE(proof.output.find("  Voice 0: 2 notes; voice 1: 0 notes; voice 2: 0 notes\n"
                                "  Drums: drum $05 2; hihat drum 2; snare drum 2\n"
                                "  Empty rows: 2\n"),
              std::string::npos)
        << proof.output;
}

// Blocks alike, byte for byte and word for word, and a block no played
// position names; an option after "--" is a name.
TEST(ToneproofSizes, BlocksAlikeAndBlocksNeverPlayedAreNamed)
{
    temp_dir dir;
    const std::string block = " FDB adsr,twang\n FCB $0C,$02,$00,$80\n";
    test_support::write_file(dir / "-song.asm", "songLength EQU 2\nloopPosition EQU 0\nscript:\n"
                                                " FDB one,part1,init_part1\n FDB two,part1,init_part1\n"
                                                " FDB unplayed,part1,init_part1\n"
                                                "one:\n" + block + "two:\n" + block + "unplayed:\n" + block);
    run_result run = toneproof(dir, "-- -song.asm");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("  total         42\n"
                              "  Alike, bytes and envelope words: one, two, unplayed; one block for them would save "
                              "16 bytes.\n"
                              "  Never played: unplayed (8 bytes).\n"),
              std::string::npos)
        << run.output;
}

// The sizes Toneproof gives are those dasm lays out: each label's address
// to the next, the last to the end.
TEST(ToneproofSizes, EveryBlockTakesWhatTheAssemblerLaysOut)
{
    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    mb::module generated = one_note_module();
    generated.song_length = 3;
    generated.order = {2, 0, 2};
    mb::set_cell(generated, 2, 5, 0, {1, mb::period_of(40), 0, 0});
    mb::set_cell(generated, 2, 5, 2, {5, mb::period_of(50), 0, 0});
    for (const std::string stem : {"demo.", "song."}) {
        temp_dir dir;
        if (stem == "demo.")
            convert_demo(dir);
        else
            convert(dir, stem, generated);
        run_result sizes = toneproof(dir, "--sizes " + stem + "asm");
        ASSERT_EQ(sizes.status, 0) << sizes.errors;
        assembler::assembly assembly = assembler::assemble(dir, assembler::music_source_wrapper(stem + "asm"));
        ASSERT_TRUE(assembly.assembled) << assembly.log;
        std::map<unsigned, std::string> by_address;
        for (const auto& [name, address] : assembly.symbols)
            if (name == "script" || name.rfind("pattern", 0) == 0)
                by_address[address] = name;
        std::string laid_out = "block\tbytes\n";
        unsigned end = assembler::origin + static_cast<unsigned>(assembly.bytes.size());
        std::vector<std::string> lines;
        for (auto at = by_address.begin(); at != by_address.end(); ++at) {
            unsigned next = std::next(at) == by_address.end() ? end : std::next(at)->first;
            lines.push_back(at->second + "\t" + std::to_string(next - at->first) + "\n");
        }
        std::sort(lines.begin() + 1, lines.end());  // the blocks in file order: by label
        for (const std::string& line : lines)
            laid_out += line;
        laid_out += "total\t" + std::to_string(assembly.bytes.size()) + "\n";
        EXPECT_EQ(sizes.output, laid_out) << stem;
    }
}

// One module per kind of what the driver does not get, each made in the
// module builder: the places of --places, counted by kind, and what
// --strict says of them. Every sample has volume 64 but instrument 6's, 0.
TEST(ToneproofModule, EveryKindOfLossIsFoundWhereItIs)
{
    struct kind_case {
        const char* name;
        std::vector<std::pair<int, mb::cell>> cells;  // channel and cell, all in row 10 of pattern 0
        std::map<std::string, int> counts;
        int strict_status;
    };
    const int c4 = mb::period_of(36), c3 = mb::period_of(24), c2 = mb::period_of(12);
    const kind_case cases[] = {
        {"a note of the fourth channel", {{3, {0, c4, 0, 0}}}, {{"fourth channel", 1}}, 4},
        {"a period not in the note table", {{0, {0, 564, 0, 0}}}, {{"not in the note table", 1}}, 4},
        {"a note below C-3", {{0, {5, c2, 0, 0}}, {1, {0, c4, 0, 0}}}, {{"too low", 1}, {"instrument 5", 1}}, 4},
        {"a lone C-3", {{1, {0, c3, 0, 0}}}, {{"lone $00", 1}}, 4},
        {"a lone C-1, also too low", {{0, {0, mb::period_of(0), 0, 0}}}, {{"lone $00", 1}, {"too low", 1}}, 4},
        {"a note alone on voice 2", {{2, {9, c4, 0, 0}}}, {{"moved voice", 1}, {"instrument 9", 1}}, 4},
        {"a drum", {{0, {2, c4, 0, 0}}, {1, {3, c2, 0, 0}}}, {{"drum", 2}}, 0},
        {"the highest instrument number a cell holds, 255", {{0, {255, c4, 0, 0}}}, {{"instrument 255", 1}}, 0},
        {"an instrument without a note", {{0, {7, 0, 0, 0}}, {3, {8, 0, 0, 0}}}, {{"instrument without note", 2}}, 0},
        {"effects", {{0, {0, 0, 0xC, 0x20}}, {3, {0, 0, 0xE, 0x93}}, {1, {0, 0, 0, 0x37}}, {2, {0, 0, 0, 0x05}}},
         {{"effect C", 1}, {"effect E9", 1}, {"effect 0", 2}}, 0},
        {"the last effect, EF", {{1, {0, 0, 0xE, 0xF4}}}, {{"effect EF", 1}}, 0},
        {"a pattern break to row 5 of the next position",
         {{0, {0, 0, 0xD, 0x05}}},
         {{"effect D", 1}, {"never played", 53 + 5}},
         0},
        {"a position jump", {{3, {0, 0, 0xB, 0x00}}}, {{"effect B", 1}, {"never played", 53}}, 0},
        {"a pattern break and a position jump in one row, the jump leading",
         {{0, {0, 0, 0xD, 0x05}}, {1, {0, 0, 0xB, 0x00}}},
         {{"effect D", 1}, {"effect B", 1}, {"never played", 53}},
         0},
        {"a pattern break to the last row", {{0, {0, 0, 0xD, 0x63}}}, {{"effect D", 1}, {"never played", 53 + 63}}, 0},
        {"a pattern break past the last row goes to the first",
         {{0, {0, 0, 0xD, 0x99}}},
         {{"effect D", 1}, {"never played", 53}},
         0},
        {"a note of a sample of volume 0", {{0, {6, c4, 0, 0}}}, {{"silent", 1}, {"instrument 6", 1}}, 4},
        {"C00 on a note without an instrument", {{0, {0, c4, 0xC, 0}}}, {{"silent", 1}, {"effect C", 1}}, 4},
        {"C00 on a drum, behind a silent note",
         {{0, {6, c4, 0, 0}}, {1, {2, c4, 0xC, 0}}},
         {{"silent", 2}, {"drum", 1}, {"instrument 6", 1}, {"effect C", 1}},
         4},
        {"a sample of volume 0 with another volume on the cell",
         {{0, {6, c4, 0xC, 0x20}}},
         {{"instrument 6", 1}, {"effect C", 1}},
         0},
        {"C00 on the fourth channel, and without a note",
         {{3, {4, c4, 0xC, 0}}, {0, {0, 0, 0xC, 0}}},
         {{"fourth channel", 1}, {"effect C", 2}},
         4},
        {"a lone C-3 of a sample of volume 0: lost, not silent",
         {{1, {6, c3, 0, 0}}},
         {{"lone $00", 1}, {"instrument 6", 1}},
         4},
    };
    for (const kind_case& test : cases) {
        temp_dir dir;
        mb::module module;
        module.song_length = 2;
        module.order = {0, 1};
        module.patterns.push_back(mb::empty_pattern());
        module.patterns.push_back(mb::empty_pattern());
        for (mb::sample& sample : module.samples)
            sample.volume = 64;
        module.samples[6 - 1].volume = 0;
        for (const auto& [channel, cell] : test.cells)
            mb::set_cell(module, 0, 10, channel, cell);
        convert(dir, "song.", module);
        run_result places = toneproof(dir, "--places song.asm song.mod");
        ASSERT_EQ(places.status, 0) << test.name << places.errors;
        std::map<std::string, int> counts;
        std::istringstream lines(places.output);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "kind\tposition\tpattern\trow\tchannel");
        while (std::getline(lines, line))
            ++counts[line.substr(0, line.find('\t'))];
        EXPECT_EQ(counts, test.counts) << test.name;
        run_result strict = toneproof(dir, "--strict song.asm song.mod");
        EXPECT_EQ(strict.status, test.strict_status) << test.name;
        // The line names each failing kind, in the kinds' order, with its count.
        std::string failing;
        for (const char* kind : {"fourth channel", "not in the note table", "too low", "lone $00", "silent",
                                 "moved voice"})
            if (test.counts.count(kind))
                failing += (failing.empty() ? "" : ", ") + std::to_string(test.counts.at(kind)) + " " + kind;
        EXPECT_EQ(strict.errors, failing.empty() ? "" : "Toneproof: --strict: " + failing + "\n") << test.name;
    }
}

// The places themselves, the first five of a kind in the proof, and the
// pace: F03 and F96 at the start make the tracker play a row in three ticks
// at tempo 150. An empty song has no pace to compare.
TEST(ToneproofModule, TheProofNamesThePlacesAndThePace)
{
    temp_dir dir;
    mb::module module;
    module.song_length = 0;
    module.patterns.push_back(mb::empty_pattern());
    convert(dir, "empty.", module);
    run_result empty = toneproof(dir, "empty.asm empty.mod");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output.find("Pace"), std::string::npos) << empty.output;
    module.song_length = 1;
    module.order = {0};
    mb::set_cell(module, 0, 0, 1, {0, 0, 0xF, 0x03});
    mb::set_cell(module, 0, 0, 2, {0, 0, 0xF, 0x96});
    mb::set_cell(module, 0, 0, 0, {0, 0, 0xF, 0x00});  // no speed at all: left out
    for (int row = 0; row < 7; ++row)
        mb::set_cell(module, 0, row * 9, 3, {4, mb::period_of(30), 0, 0});
    convert(dir, "song.", module);
    run_result run = toneproof(dir, "song.asm song.mod");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("  Notes of the fourth channel, never played: 7\n"
                              "    position $00, pattern $00, row $00, channel 3\n"
                              "    position $00, pattern $00, row $09, channel 3\n"
                              "    position $00, pattern $00, row $12, channel 3\n"
                              "    position $00, pattern $00, row $1B, channel 3\n"
                              "    position $00, pattern $00, row $24, channel 3\n"
                              "    and 2 more\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  Pace: speed 3 and tempo 150 at position $00, row $00; the driver's first row lasts 2 "
                              "frames at 50 frames a second: plays 1.25 times as fast as the tracker\n"),
              std::string::npos)
        << run.output;
}

// With the module, the song section ends with a line for each caution the
// converter prints about it, in its order, repeats included, in its words
// without its mark: those of the reader and that of the loop position.
TEST(ToneproofModule, TheModulesCautionsCloseTheSongSection)
{
    struct caution_case {
        const char* name;
        std::vector<std::uint8_t> module;
        std::string options;
    };
    mb::module unknown_id = one_note_module();
    unknown_id.tracker_id = "WXYZ";
    mb::module loops = one_note_module();
    mb::set_cell(loops, 0, 10, 1, {0, 0, 0xB, 0x01});
    mb::set_cell(loops, 0, 20, 2, {0, 0, 0xB, 0x02});  // replaces a loop: a caution each
    mb::set_cell(loops, 0, 30, 0, {0, 0, 0xB, 0x05});  // beyond the song of one position
    std::vector<std::uint8_t> early = mb::build(one_note_module());
    early.resize(early.size() - 100);
    const caution_case cases[] = {
        {"none", mb::build(one_note_module()), ""},
        {"unknown tracker id", mb::build(unknown_id), ""},
        {"loops, then beyond the song", mb::build(loops), "--loops 1"},
        {"ends early", early, ""},
    };
    for (const caution_case& test : cases) {
        temp_dir dir;
        test_support::write_file(dir / "song.mod", test.module);
        run_result converted = test_support::run_in(dir, test_support::launch(TONEWRIGHT_PROGRAM) + " song.mod");
        ASSERT_EQ(converted.status, 0) << test.name << converted.output;
        std::string expected;
        std::istringstream console(converted.output);
        for (std::string line; std::getline(console, line);)
            if (line.rfind(" >> Caution: ", 0) == 0)
                expected += "  The module: " + line.substr(13) + "\n";
        run_result run = toneproof(dir, test.options + " song.asm song.mod");
        EXPECT_EQ(run.status, 0) << test.name << run.errors;
        std::size_t pass = run.output.find("  One pass: ");
        std::size_t song_end = run.output.find("\n  Form: ");
        ASSERT_NE(pass, std::string::npos) << test.name << run.output;
        ASSERT_NE(song_end, std::string::npos) << test.name << run.output;
        std::string after_pass = run.output.substr(pass, song_end + 1 - pass);
        after_pass.erase(0, after_pass.find('\n') + 1);
        if (!test.options.empty())
            after_pass.erase(0, after_pass.find('\n') + 1);  // the loops' line
        EXPECT_EQ(after_pass, expected) << test.name;
        EXPECT_EQ(expected.empty(), std::string(test.name) == "none") << test.name << converted.output;
    }
}

// A place in the proof is written as the converter's report writes it, in
// hexadecimal, so that it can be found there; the tables stay decimal. A
// row no song plays is a whole row, without a channel.
TEST(ToneproofModule, ThePlacesAreWrittenAsTheReportWritesThem)
{
    temp_dir dir;
    mb::module module;
    module.song_length = 15;
    module.order = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    for (int pattern = 0; pattern <= 10; ++pattern)
        module.patterns.push_back(mb::empty_pattern());
    mb::set_cell(module, 10, 31, 3, {0, mb::period_of(40), 0, 0});
    mb::set_cell(module, 10, 62, 1, {0, 0, 0xB, 0x00});
    convert(dir, "song.", module);
    struct notation {
        std::string options, shown;
    };
    const notation cases[] = {
        {"", "  Notes of the fourth channel, never played: 1\n    position $0E, pattern $0A, row $1F, channel 3\n"},
        {"", "  Rows no song of the module plays: 1\n    position $0E, pattern $0A, row $3F\n"},
        {"--places", "fourth channel\t14\t10\t31\t3\n"},
        {"--places", "never played\t14\t10\t63\t\n"},
    };
    for (const notation& test : cases) {
        run_result run = toneproof(dir, test.options + " song.asm song.mod");
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find(test.shown), std::string::npos) << test.shown << run.output;
    }
}

// A music source that is not what the converter writes for the module is
// refused, naming where; so is a module the converter refuses, for its reason.
TEST(ToneproofModule, ASourceOrModuleThatDoNotMatchIsRefused)
{
    temp_dir dir;
    convert_demo(dir);
    std::string edited = read_file(dir / "demo.asm");
    const std::string first_row = "\tFCB\t$8C,\t$80,\t$7F,\t$02\t; $00";
    edited.replace(edited.find(first_row), first_row.size(), "\tFCB\t$8D,\t$80,\t$7F,\t$02\t; $00");
    test_support::write_file(dir / "edited.asm", edited);
    const std::string demo_source = read_file(dir / "demo.asm");
    auto edit = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string text = demo_source;
        text.replace(text.find(from), from.size(), to);
        test_support::write_file(dir / name, text);
    };
    edit("shorter.asm", "songLength\tEQU\t$05", "songLength\tEQU\t$04");
    edit("loop.asm", "loopPosition\tEQU\t$01", "loopPosition\tEQU\t$02");
    edit("fewer_rows.asm", "\tFCB\t$00,\t\t\t$02\t; $3F\n", "");
    edit("longer.asm", "\tFDB\tpattern03, part1, init_part1\n", "\tFDB\tpattern03, part1, init_part1\n"
                                                                 "\tFDB\tpattern03, part1, init_part1\n");
    mb::module eight = one_note_module();
    eight.tracker_id = "8CHN";
    tonewright_session::write_module(dir / "eight.mod", eight);
    std::vector<std::uint8_t> xm(3000);
    const std::string xm_mark = "Extended Module: ";
    std::copy(xm_mark.begin(), xm_mark.end(), xm.begin());
    xm[37] = 0x1A;
    test_support::write_file(dir / "xm.mod", xm);
    // The proof takes any source that sounds as the converter's or as a song
    // of the module; a copy as the tracker plays it needs the converter's
    // bytes themselves. An empty message: taken.
    struct mismatch {
        std::string arguments, message, as_played_message;
    };
    const std::string sounds = ": its notes differ from the music source Tonewright writes for demo.mod and from each of "
                               "its songs as the tracker plays them: first at ";
    const std::string bytes = ": its bytes differ from those Tonewright writes for demo.mod: ";
    const mismatch cases[] = {
        {"edited.asm demo.mod", "edited.asm" + sounds + "position $01, pattern $00, row $00",
         "edited.asm" + bytes + "first at position $01, pattern $00 (pattern00), row $00"},
        {"shorter.asm demo.mod", "shorter.asm" + sounds + "position $04, pattern $03, row $00",
         "shorter.asm" + bytes + "songLength 4, the module's 5"},
        {"loop.asm demo.mod", "loop.asm" + sounds + "position $04, pattern $03, row $3F",
         "loop.asm" + bytes + "loopPosition 2, the module's 1"},
        {"fewer_rows.asm demo.mod", "fewer_rows.asm" + sounds + "position $02, pattern $02, row $00",
         "fewer_rows.asm" + bytes + "first at position $01, pattern $00 (pattern00), row $3F"},
        {"longer.asm demo.mod", "", "longer.asm" + bytes + "6 script entries for a song of 5 positions"},
        {"demo.asm eight.mod",
         "eight.mod: The module has 8 channels (tracker id \"8CHN\"); only four-channel modules can be converted.", ""},
        {"demo.asm xm.mod",
         "xm.mod: The file is in the XM format, not MOD: save it as a four-channel MOD module in the tracker.", ""},
        {"demo.asm missing.mod", "missing.mod: No such file or directory", ""},
    };
    for (const mismatch& test : cases) {
        run_result run = toneproof(dir, "--wav out.wav " + test.arguments);
        EXPECT_EQ(run.status, test.message.empty() ? 0 : 2) << test.arguments;
        if (!test.message.empty()) {
            EXPECT_EQ(run.errors, "Toneproof: " + test.message + "\n");
            EXPECT_EQ(run.output, "");
            EXPECT_FALSE(test_support::file_exists(dir / "out.wav"));
        }
        std::filesystem::remove(dir / "out.wav");
        run_result copy = toneproof(dir, "--as-played --output copy.asm " + test.arguments);
        EXPECT_EQ(copy.status, 2) << test.arguments;
        EXPECT_EQ(copy.errors, "Toneproof: " + (test.as_played_message.empty() ? test.message : test.as_played_message) +
                                   "\n");
        EXPECT_FALSE(test_support::file_exists(dir / "copy.asm"));
    }
}

// The comparison checks what the driver plays: envelope words, the script's
// driver words and a block no position plays may be edited by hand.
TEST(ToneproofModule, WhatTheDriverDoesNotPlayMayBeEditedByHand)
{
    temp_dir dir;
    convert_demo(dir);
    const std::string demo_source = read_file(dir / "demo.asm");
    struct hand_edit {
        const char* name;
        std::string from, to;
    };
    const hand_edit cases[] = {
        {"an envelope word", "pattern02:\n\tFDB\tadsr\n", "pattern02:\n\tFDB\tpiano\n"},
        {"the driver's words of a script entry", "\tFDB\tpattern03, part1, init_part1\n",
         "\tFDB\tpattern03, part2, $1234\n"},
        {"a block no position plays", "pattern00:\n",
         "spare:\n\tFDB\tadsr, twang\n\tFCB\t$0C, $05, $00, $80\npattern00:\n"},
    };
    for (const hand_edit& test : cases) {
        std::string text = demo_source;
        text.replace(text.find(test.from), test.from.size(), test.to);
        test_support::write_file(dir / "edited.asm", text);
        run_result run = toneproof(dir, "--places edited.asm demo.mod");
        EXPECT_EQ(run.status, 0) << test.name << ": " << run.errors;
        EXPECT_EQ(run.output, toneproof(dir, "--places demo.asm demo.mod").output) << test.name;
    }
}

// --max-bytes and --strict for builds: 3 above the size, 4 for losses, 3
// when both apply; the proof, or standard error with a table, says by how much.
TEST(ToneproofStatuses, OverTheSizeOrLossyAsABuildAsks)
{
    temp_dir dir;
    convert_demo(dir);
    struct asked {
        std::string options;
        int status;
        std::string said;  // in the output, or with --sizes in the errors
    };
    const asked cases[] = {
        {"--max-bytes 635", 0, "  Within --max-bytes 635, 0 bytes to spare.\n"},
        {"--max-bytes 634", 3, "  Over --max-bytes 634 by 1 byte.\n"},
        {"--sizes --max-bytes 600", 3, "Toneproof: demo.asm: Over --max-bytes 600 by 35 bytes.\n"},
        {"--strict", 4, "  Notes below C-3 (not drums), played two octaves up: 1\n"},
        {"--strict", 4, "Toneproof: --strict: 20 fourth channel, 1 too low, 47 moved voice\n"},
        {"--strict --max-bytes 100", 3, "  Over --max-bytes 100 by 535 bytes.\n"},
        {"--strict --max-bytes 100", 3, "Toneproof: --strict: 20 fourth channel, 1 too low, 47 moved voice\n"},
    };
    for (const asked& test : cases) {
        run_result run = toneproof(dir, test.options + " demo.asm demo.mod");
        EXPECT_EQ(run.status, test.status) << test.options;
        EXPECT_NE((run.output + run.errors).find(test.said), std::string::npos) << test.options << run.output;
    }
}

// Two songs, each prefixed, assembled into one game by dasm: every symbol
// each defines stands under its prefix, the driver's are shared, and each
// song's bytes are what it assembles to alone.
TEST(ToneproofPrefix, TwoPrefixedSongsAssembleIntoOneGame)
{
    temp_dir dir;
    convert_demo(dir);
    mb::module other = one_note_module();
    other.song_length = 2;
    other.order = {0, 0};
    convert(dir, "song.", other);
    run_result title = toneproof(dir, "--prefix title_ --output title.asm demo.asm");
    run_result level = toneproof(dir, "--output level.asm --prefix=level_ song.asm");
    ASSERT_EQ(title.status, 0) << title.errors;
    ASSERT_EQ(level.status, 0) << level.errors;
    EXPECT_EQ(title.output + level.output, "");
    std::string copy = read_file(dir / "title.asm");
    EXPECT_NE(copy.find("title_songLength\tEQU\t$05\ntitle_loopPosition\tEQU\t$01\n"), std::string::npos);
    EXPECT_NE(copy.find("title_script:\n\tFDB\ttitle_pattern01, part1, init_part1\n"), std::string::npos);
    EXPECT_NE(copy.find("title_pattern00:\n\tFDB\tadsr\n\tFDB\ttwang\n"), std::string::npos);
    EXPECT_EQ(toneproof(dir, "--output demo.asm --prefix x_ demo.asm").status, 2);
    // The copy that goes into the game is proved like the song: the same
    // bytes, under the prefixed labels.
    run_result sizes = toneproof(dir, "--sizes demo.asm demo.mod"), copy_sizes = toneproof(dir, "--sizes title.asm");
    ASSERT_EQ(copy_sizes.status, 0) << copy_sizes.errors;
    EXPECT_EQ(copy_sizes.output, std::regex_replace(sizes.output, std::regex("\n(script|pattern)"), "\ntitle_$1"));
    run_result copy_proof = toneproof(dir, "title.asm");
    EXPECT_NE(copy_proof.output.find("\n  title_script         30\n  title_pattern00     151\n"), std::string::npos)
        << copy_proof.output;

    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    test_support::write_file(dir / "both.asm", "\tinclude \"title.asm\"\n\tinclude \"level.asm\"\n");
    assembler::assembly both = assembler::assemble(dir, assembler::music_source_wrapper("both.asm"));
    ASSERT_TRUE(both.assembled) << both.log;
    assembler::assembly alone = assembler::assemble(dir, assembler::music_source_wrapper("demo.asm"));
    ASSERT_TRUE(alone.assembled) << alone.log;
    EXPECT_EQ(both.symbols.at("title_songLength"), 5u);
    EXPECT_EQ(both.symbols.at("level_songLength"), 2u);
    EXPECT_EQ(both.symbols.at("title_script"), assembler::origin);
    EXPECT_TRUE(std::equal(alone.bytes.begin(), alone.bytes.end(), both.bytes.begin()));
    EXPECT_EQ(both.symbols.at("level_script"), assembler::origin + alone.bytes.size());
    EXPECT_EQ(both.symbols.count("songLength"), 0u);
}

}  // namespace
