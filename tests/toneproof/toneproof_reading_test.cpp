// Toneproof reads what the converter writes and what a person writes by
// hand, as an assembler would take it, and refuses the rest with the file,
// the line and the reason. Its command line refuses what it cannot take.

#include "tests/toneproof/toneproof_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using namespace toneproof_session;
using test_support::file_exists;
using test_support::quote;

// What a hand-written source plays: the events after the header.
std::string events_of(const std::string& source)
{
    temp_dir dir;
    test_support::write_file(dir / "song.asm", source);
    run_result run = toneproof(dir, "--events song.asm");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Strips the header only when the output begins with it; otherwise the whole output is
    // returned, so a failing comparison shows everything the run printed rather than a cut-off
    // tail.
    return run.output.substr(0, events_header.size()) == events_header ? run.output.substr(events_header.size())
                                                                       : run.output;
}

// The largest music source read: 16 MiB exactly, its rows first, then
// comment lines up to the size.
std::string of_largest_size(const std::string& source)
{
    // 16u << 20 is 16,777,216 bytes, the size the reader still takes whole.
    constexpr std::size_t largest = 16u << 20;
    // Each comment line is "* " (2 bytes), 1021 dashes and a line end: 1024 bytes.
    const std::string comment = "* " + std::string(1021, '-') + "\n";
    std::string text = source;
    // Appends whole comment lines while one more still fits strictly below the limit. With an
    // empty source, 16 MiB is a multiple of 1024, so the loop stops at 16 MiB − 1024, leaving a
    // gap of 1024.
    while (text.size() + comment.size() < largest)
        text += comment;
    // The last line is "*", then gap − 2 dashes, then a line end, so it fills the gap exactly. In
    // the empty-source example that is "*", 1022 dashes and a line end.
    return text + "*" + std::string(largest - text.size() - 2, '-') + "\n";
}

// Each form is a source an assembler would take. Its events after the header must match, so the
// reader and the driver's view of the bytes agree.
TEST(ToneproofReading, EveryFormAnAssemblerTakesIsRead)
{
    // name labels a failing case, source is written as song.asm, and events is the expected output
    // with the header removed.
    struct form {
        const char* name;
        std::string source;
        std::string events;
    };
    // The single event expected from every case whose one row is note $0C with speed $02. The
    // fields are tab-separated as the tool prints them.
    const std::string c4 = "0\t0\tblock\t0\t0\t0C\tC-4\n";
    const form cases[] = {
        {"the converter's row line", hand_written("\tFCB\t$0C,\t\t\t$02\t; $00\n"), c4},
        {"directives in any case, labels without a colon",
         "songLength equ 1\nloopPosition Equ 0\nscript\n fdb block,part1,init_part1\nblock\n Fdb adsr,twang\n"
         " fcb $0c,$02\n fCb $00,$80\n",
         c4},
        {"binary and decimal values", hand_written("\tFCB\t%00001100, 2\n", "songLength EQU %1\nloopPosition EQU 0\n"),
         c4},
        {"comments, comment lines and blank lines",
         "* the tune\n\nsongLength\tEQU\t1 ; one position\nloopPosition\tEQU\t0\n   * indented comment\nscript: ; the "
         "order\n\tFDB\tblock, part1, init_part1\n\nblock:\n\tFDB\tadsr ; envelope\n\tFDB\ttwang\n\tFCB\t$0C, $02 ; "
         "C-4\n\tFCB\t$00, $80\n",
         c4},
        {"CR LF line ends", "songLength EQU 1\r\nloopPosition EQU 0\r\nscript:\r\n FDB block,part1,init_part1\r\nblock:"
                            "\r\n FDB adsr,twang\r\n FCB $0C,$02\r\n FCB $00,$80\r\n",
         c4},
        {"an indented label and an indented equate",
         "  songLength EQU 1\n  loopPosition EQU 0\n  script:\n FDB block,part1,init_part1\n  block: FDB adsr,twang\n"
         " FCB $0C,$02,$00,$80\n",
         c4},
        {"several rows on one line, one row over several lines",
         hand_written("\tFCB\t$8C, $80, $7F, $03, $00, $02\n\tFCB\t$95\n\tFCB\t$41\n\tFCB\t$04\n"),
         "0\t0\tblock\t0\t0\t8C\tC-4\n0\t0\tblock\t0\t1\t80\tC-3\n0\t0\tblock\t0\t2\t7F\tbass drum\n"
         "5\t0\tblock\t2\t0\t95\tA-4\n5\t0\tblock\t2\t1\t41\thihat drum\n"},
        {"a block of one row, an empty one", hand_written("\tFCB\t$00, $02\n"), ""},
        {"a byte order mark, an equate among a block's bytes",
         "\xEF\xBB\xBFsongLength EQU 1\nloopPosition EQU 0\nscript:\n FDB block,part1,init_part1\nblock:\n FDB adsr,twang\n"
         " FCB $0C,$02\nvolume EQU 3\n FCB $00,$80\n",
         c4},
        {"two labels on one block, the block under the second",
         "songLength EQU 1\nloopPosition EQU 0\nscript:\n FDB alias,part1,init_part1\nblock:\nalias:\n FDB adsr,twang\n"
         " FCB $0C,$02,$00,$80\n",
         "0\t0\talias\t0\t0\t0C\tC-4\n"},
        {"the shortest name ending in songLength gives the prefix; the driver's words as numbers",
         "old_t_songLength EQU 9\nt_songLength EQU 1\nt_loopPosition EQU 0\nnew_t_songLength EQU 7\nt_script:\n"
         " FDB t_block,$10,2\nt_block:\n FDB adsr,twang\n FCB $0C,$02,$00,$80\n",
         "0\t0\tt_block\t0\t0\t0C\tC-4\n"},
        {"a prefixed copy's names",
         "t_songLength EQU 1\nt_loopPosition EQU 0\nt_script:\n FDB t_block,part1,init_part1\nt_block:\n FDB adsr,twang\n"
         " FCB $0C,$02,$00,$80\n",
         "0\t0\tt_block\t0\t0\t0C\tC-4\n"},
        {"an empty song, its last line without a line end", "songLength EQU 0\nloopPosition EQU 7\nscript:", ""},
        {"the largest music source, 16 MiB, read whole", of_largest_size(hand_written("\tFCB\t$0C, $02\n")), c4},
    };
    // events_of makes a fresh directory per case, so no case sees another's file.
    for (const form& test : cases)
        EXPECT_EQ(events_of(test.source), test.events) << test.name;
}

// Each refusal must name the line at fault and the reason, exit 2, print nothing and leave no WAV
// behind.
TEST(ToneproofReading, WhatTheDriverCannotReadIsRefusedWithItsLine)
{
    // source is the whole file; message is compared with everything after the file name in the
    // error line.
    struct refused {
        std::string source;
        std::string message;  // after "Toneproof: song.asm:"
    };
    const std::string equates = "songLength EQU 1\nloopPosition EQU 0\n";
    const refused cases[] = {
        {hand_written("\tORG\t$1100\n"), "8: cannot read this line: \"ORG\" is no directive of a music source (FCB, FDB, EQU)"},
        {hand_written("\tFCB\t$0C $02\n"), "8: cannot read this line: values are separated by commas"},
        {hand_written("\tFCB\t$0C,\n"), "8: a value is missing between two commas, or after the last"},
        {hand_written("\tFCB\t256, $02\n"), "8: the value 256 is above 255: FCB holds bytes"},
        {hand_written("\tFCB\t99999999999999999999, $02\n"),
         "8: the value 99999999999999999999 is above 255: FCB holds bytes"},
        {hand_written("\tFCB\t'a', $02\n"),
         "8: \"'a'\" is neither a number ($hex, %binary or decimal) nor, in an FDB, a name"},
        {hand_written("\tFCB\tnote, $02\n"), "8: \"note\" is no number: FCB holds bytes"},
        {hand_written("\tFCB\t$8C, $8C, $8C, $0C, $02\n"),
         "8: more than three note bytes in a row: the driver has three voices"},
        {hand_written("\tFCB\t$0C, $00\n"), "8: the speed byte $00 is not 1 to $7F frames"},
        {hand_written("\tFCB\t$0C, $81\n"), "8: the speed byte $81 is not 1 to $7F frames"},
        {hand_written("\tFCB\t$0C, $80\n"), "8: the speed byte $80 is not 1 to $7F frames (the end marker is $00, $80)"},
        {hand_written("\tFCB\t$3C, $02\n"), "8: the note byte $3C is above $3B (H-7)"},
        {hand_written("") + "\tFCB\t$00, $02\n", "9: bytes after the end marker of block, before the next label"},
        {equates + "script:\n\tFDB\tblock, part1, init_part1\nblock:\n\tFDB\tadsr, twang\n\tFCB\t$0C, $02\nother:\n",
         "5: the block block has no end marker ($00, $80): the driver would read on into what follows"},
        {hand_written("\tFCB\t$0C, $02\n") + "block:\n", "10: the label block is defined twice (first on line 5)"},
        {equates + "script:\n\tFDB\tmissing, part1, init_part1\n",
         "4: the script entry names missing, which the file does not define"},
        {equates + "script:\n\tFDB\tscript, part1, init_part1\n", "4: the script entry names script, which holds no pattern block"},
        {equates + "script:\n\tFDB\tblock, part1\n", "4: a script entry is three words: its pattern, then the driver's two (such as part1, init_part1)"},
        {hand_written("", "songLength EQU 2\nloopPosition EQU 0\n"), "1: songLength 2 is beyond the script's 1 entries"},
        {hand_written("", "songLength EQU 1\nloopPosition EQU 1\n"),
         "2: loopPosition 1 is not a position of the song (songLength 1)"},
        {"loopPosition EQU 0\nscript:\n", " no songLength equate: the driver needs the song's length"},
        {"\tFCB\t$00\n", "1: data that no label names (a label heads each block)"},
        {std::string("songLength EQU 0\n\0\n", 19), "2: cannot read this line: it holds a NUL byte (is this a music source?)"},
        {hand_written("\tFCB$0C, $02\n"), "8: cannot read this line: a blank follows FCB"},
        {hand_written("\tFCB\n"), "8: FCB without a value"},
        {hand_written("\tFCB\t$, $02\n"), "8: \"$\" is neither a number ($hex, %binary or decimal) nor, in an FDB, a name"},
        {hand_written("\tFCB\t%102, $02\n"), "8: \"%102\" is neither a number ($hex, %binary or decimal) nor, in an FDB, a name"},
        {hand_written("\tFDB\tab$c\n"), "8: \"ab$c\" is neither a number nor a name"},
        {hand_written("\tFDB\t0\n"), "8: a block holds two FDB words, its envelopes, then FCB bytes"},
        {equates + "script:\nblock:\n\tFCB\t$00, $80\n", "5: a block starts with two FDB words, its envelopes, before its FCB bytes"},
        {equates + "script:\nblock:\n\tFDB\t$10000, twang\n", "5: the value is above $FFFF"},
        {equates + "script:\n\tFDB\t$12345, part1, init_part1\n", "4: the value is above $FFFF"},
        {equates + "script:\n\tFCB\t1, 2, 3\n", "4: the script holds FDB words: a pattern's label, then the driver's two"},
        {equates + "script:\n\tFDB\t5, part1, init_part1\n", "4: a script entry names its pattern by its label"},
        {"songLength EQU 1, 2\n", "1: EQU takes one number"},
        {"songLength EQU length\n", "1: EQU takes one number"},
        {"songLength EQU $10000\n", "1: the value is above $FFFF"},
        {"  EQU 5\n", "1: EQU needs a label"},
        {"songLength EQU 0\nscript:\n", " no loopPosition equate: the driver needs where the song loops to"},
        {"songLength EQU 0\nloopPosition EQU 0", " no script label: the driver needs the song's positions"},
    };
    // Every case gets its own directory, so a stray song.wav from one case cannot make another
    // pass or fail.
    for (const refused& test : cases) {
        temp_dir dir;
        test_support::write_file(dir / "song.asm", test.source);
        // --wav is asked for so the test can check that a refused source writes no partial WAV
        // file.
        run_result run = toneproof(dir, "--wav song.wav song.asm");
        // Status 2 marks a refused file, unlike the usage errors later in this file, which exit 1.
        EXPECT_EQ(run.status, 2) << test.message;
        // The whole error text is compared, including the single trailing line end, so extra
        // diagnostics would also fail the case.
        EXPECT_EQ(run.errors, "Toneproof: song.asm:" + test.message + "\n");
        EXPECT_EQ(run.output, "");
        EXPECT_FALSE(file_exists(dir / "song.wav")) << test.message;
    }
}

// Megabytes that are no music source are refused quickly, without taking
// the memory of what they would play: noise at its first line, a line of a
// million values (each value once, not the rest of the line for each), a
// song of millions of rows, a file or a device of more than 16 MiB.
TEST(ToneproofReading, MegabytesAreRefusedQuickly)
{
    // 8 << 20 is 8,388,608 bytes, below the 16 MiB limit, so refusing it depends on the reader's
    // first line and not on the size check.
    std::string noise(8 << 20, '\0');
    // A fixed seed makes every run write the same noise, so any failure can be repeated.
    unsigned state = 6803;
    for (char& byte : noise) {
        // One linear congruential step per byte. The top eight bits of the state become the byte,
        // spreading the values over all 256.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    // One line of 1,000,001 values. It must be refused at the first FCB, since a block starts with
    // FDB words, and not after reading every value.
    std::string many_values = "block FCB 1";
    for (int value = 0; value < 1000000; ++value)
        many_values += ",1";
    // The expected count 4259775 is 65535 × 65. That is above the 65536 × 64 = 4,194,304 rows the
    // message names as the most.
    std::string long_song = one_block_song(65535, 65);
    struct megabytes {
        std::string text;  // or "" for a device
        std::string path;
        std::string refusal;
    };
    const megabytes cases[] = {
        {noise, "song.asm", "Toneproof: song.asm:1: "},
        {many_values + "\n", "song.asm", "Toneproof: song.asm:1: a block starts with two FDB words"},
        {long_song, "song.asm",
         "Toneproof: song.asm:1: one pass of the song plays 4259775 rows, more than 65536 positions of 64 rows"},
        {std::string(17 << 20, '*'), "song.asm", "Toneproof: song.asm: larger than 16 MiB: no music source is"},
        {of_largest_size("") + "*", "song.asm", "Toneproof: song.asm: larger than 16 MiB: no music source is"},
        {"", "/dev/zero", "Toneproof: /dev/zero: larger than 16 MiB: no music source is"},
    };
    for (const megabytes& test : cases) {
        // The device case has no text; it runs only where /dev/zero exists and is skipped
        // elsewhere.
        if (test.text.empty() && !file_exists(test.path))
            continue;
        temp_dir dir;
        // The device path is absolute, so nothing is written for it; the program is given the path
        // as it stands.
        if (!test.text.empty())
            test_support::write_file(dir / test.path, test.text);
        run_result run = toneproof(dir, test.path);
        EXPECT_EQ(run.status, 2) << test.refusal;
        // rfind(prefix, 0) returning 0 means the errors start with the expected refusal; anything
        // after it is not checked.
        EXPECT_EQ(run.errors.rfind(test.refusal, 0), 0u) << run.errors;
    }
}

// The largest music source, 16 MiB of rows, is read whole in the memory it
// needs; with less, the run says so, rather than ending by a signal. (The
// sanitizers and the emulators take more address space than the limit leaves.)
TEST(ToneproofReading, TheLargestSourceNeedsItsMemoryAndSaysWhenItLacksIt)
{
    // Each skip leaves the test out where the limit below cannot be kept meaningfully.
    SKIP_ON_WINDOWS("Wine's own memory does not fit the shell's limit");
    if (SANITIZED_BUILD || test_support::programs_are_emulated())
        GTEST_SKIP() << "the sanitizers and the emulator need more address space than the limit leaves";
    SKIP_UNLESS(test_support::can_limit_memory(), "the shell cannot limit a program's memory here");
    // One line of 1000 rows, note $0C with speed 1 each: the first ",1", then 999 of ",$0C,1".
    std::string rows = "\tFCB\t$0C";
    for (int row = 0; row < 1000; ++row)
        rows += row == 0 ? ",1" : ",$0C,1";
    std::string all_rows;
    // 2000 such lines make 2,000,000 rows of two bytes, 4,000,000 bytes. The expected block size
    // of 4000006 is 6 bytes more.
    for (int line = 0; line < 2000; ++line)
        all_rows += rows + "\n";
    temp_dir dir;
    // Padded with comment lines to exactly 16 MiB, so the largest accepted size also holds the
    // most rows.
    test_support::write_file(dir / "song.asm", of_largest_size(hand_written(all_rows)));
    struct limit {
        int kib;  // 0: none
        int status;
        std::string output;
        std::string errors;
    };
    const limit cases[] = {
        {0, 0, "block\tbytes\nscript\t6\nblock\t4000006\ntotal\t4000012\n", ""},
        {32 << 10, 2, "", "Toneproof: out of memory\n"},
    };
    for (const limit& test : cases) {
        std::string command = toneproof_command() + " --sizes song.asm";
        // ulimit -v counts KiB and holds only inside the shell. exec makes the program replace the
        // shell, so the limit applies to it and its status is the one returned.
        if (test.kib > 0)
            command = "sh -c " + quote("ulimit -v " + std::to_string(test.kib) + "; exec " + command);
        run_result run = test_support::run_in(dir, command);
        EXPECT_EQ(run.status, test.status) << test.kib;
        EXPECT_EQ(run.output, test.output) << test.kib;
        EXPECT_EQ(run.errors, test.errors) << test.kib;
    }
}

// Windows' start-up could expand "*" and "?" in an argument into the names
// that match; every name is taken as it is given instead.
TEST(ToneproofCommandLine, WildcardsInTheNamesAreTakenAsGiven)
{
    temp_dir dir;
    test_support::write_file(dir / "a.asm", hand_written("\tFCB\t$0C, $02\n"));
    // a.asm exists and matches both patterns. Had the name been expanded, the run would read a.asm
    // and succeed; instead it must be refused as the literal name.
    for (const std::string pattern : {"*.asm", "?.asm"}) {
        run_result run = toneproof(dir, "--sizes " + quote(pattern));
        EXPECT_EQ(run.status, 2) << pattern;
        // The error must begin with the pattern itself as the file name, proving no expansion took
        // place.
        EXPECT_EQ(run.errors.rfind("Toneproof: " + pattern + ": ", 0), 0u) << run.errors;
        EXPECT_EQ(run.output, "") << pattern;
    }
}

TEST(ToneproofCommandLine, WhatItCannotTakeIsAUsageError)
{
    struct usage {
        std::string arguments;
        std::string message;
    };
    const usage cases[] = {
        {"", "name the music source"},
        {"a.asm b.mod c", "too many names: a music source and a module at most"},
        {"--fast a.asm", "unknown option --fast"},
        {"--loops 100 a.asm", "--loops takes a number from 0 to 99, not \"100\""},
        {"--loops=x a.asm", "--loops takes a number from 0 to 99, not \"x\""},
        {"--frames-per-second 0 a.asm", "--frames-per-second takes a number from 1 to 1000, not \"0\""},
        {"--max-bytes -5 a.asm", "--max-bytes takes a number from 0 to 4294967295, not \"-5\""},
        {"a.asm --wav", "--wav needs a value"},
        {"--wav= a.asm", "--wav needs a value"},
        {"--events=1 a.asm", "--events takes no value"},
        {"--strict a.asm", "--strict compares with the module: name the MODULE too"},
        {"--places a.asm", "--places compares with the module: name the MODULE too"},
        {"--events --sizes a.asm", "--events, --sizes and --places each print instead of the proof: choose one"},
        {"--prefix 1up --output b.asm a.asm", "--prefix \"1up\" does not make labels: a letter or _ first, then letters, digits and _"},
        {"--prefix a-b --output b.asm a.asm", "--prefix \"a-b\" does not make labels: a letter or _ first, then letters, digits and _"},
        {"--prefix t_ a.asm", "--prefix and --output go together"},
        {"--prefix t_ --output b.asm --loops 1 a.asm", "--prefix and --output take the music source alone, with no other option"},
        {"--prefix t_ --output b.asm a.asm a.mod", "--prefix and --output take the music source alone, with no other option"},
        {"--wav a.wav --wav b.wav a.asm", "--wav given twice: give each option once"},
        {"--loops=1 a.asm --loops 1", "--loops given twice: give each option once"},
        {"--strict --strict a.asm a.mod", "--strict given twice: give each option once"},
        {"--events a.asm --events", "--events given twice: give each option once"},
        {"--prefix t_ --output b.asm --prefix u_ a.asm", "--prefix given twice: give each option once"},
        {"--help --help", "--help given twice: give each option once"},
        {"--fast=1 a.asm", "unknown option --fast"},
        // A copy for the game.
        {"--song 1 --output x.asm a.asm a.mod", "--song needs --as-played"},
        {"--pack --song 1 --output x.asm a.asm", "--song needs --as-played"},
        {"--as-played --output x.asm a.asm", "--as-played compares with the module: name the MODULE too"},
        {"--as-played --song 256 --output x.asm a.asm a.mod", "--song takes a number from 0 to 255, not \"256\""},
        {"--as-played --song=-1 --output x.asm a.asm a.mod", "--song takes a number from 0 to 255, not \"-1\""},
        {"--as-played a.asm a.mod", "--as-played writes a copy: name it with --output FILE"},
        {"--pack --prefix t_ a.asm", "--pack writes a copy: name it with --output FILE"},
        {"--as-played --loops 2 --output x.asm a.asm a.mod", "--loops does not go with --as-played"},
        {"--as-played --strict --output x.asm a.asm a.mod", "--strict does not go with --as-played"},
        {"--pack --frames-per-second 60 --output x.asm a.asm", "--frames-per-second does not go with --pack alone"},
        {"--pack --output x.asm a.asm a.mod",
         "--pack alone takes the music source alone: add --as-played to copy a song of the module"},
        {"--as-played --prefix 1up --output x.asm a.asm a.mod",
         "--prefix \"1up\" does not make labels: a letter or _ first, then letters, digits and _"},
    };
    // One directory serves every case. The names given are never created, yet each case expects
    // status 1 and not 2, so every refusal comes before any file is opened.
    temp_dir dir;
    for (const usage& test : cases) {
        run_result run = toneproof(dir, test.arguments);
        // Status 1 marks a usage error, apart from the status 2 of a refused file.
        EXPECT_EQ(run.status, 1) << test.arguments;
        // Every usage message ends with the same pointer to --help, so only the reason differs
        // from case to case.
        EXPECT_EQ(run.errors, "Toneproof: " + test.message + " (Toneproof --help tells the options)\n");
        EXPECT_EQ(run.output, "");
    }
    // --help is no error: it exits 0 and prints the usage on standard output.
    run_result help = toneproof(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: Toneproof [options] MUSIC_SOURCE [MODULE]\n", 0), 0u);
    EXPECT_EQ(toneproof(dir, "--version").output, "Toneproof 1.04\n");
}

// A file that cannot be read, named as the system names the failure: one
// that is not there, a folder, and one whose read fails.
TEST(ToneproofCommandLine, AMusicSourceThatCannotBeReadIsRefusedWithTheSystemsWords)
{
    temp_dir dir;
    // A directory named like a music source, so opening it succeeds or fails the way the system
    // treats a folder.
    std::filesystem::create_directory(dir / "folder.asm");
    // The name holds a blank, so it is quoted to reach the program as one argument.
    run_result missing = toneproof(dir, quote("no such.asm"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "Toneproof: no such.asm: No such file or directory\n");
    run_result folder = toneproof(dir, "folder.asm");
    EXPECT_EQ(folder.status, 2);
    // The expected text comes from folder_error rather than being written here.
    EXPECT_EQ(folder.errors, "Toneproof: folder.asm: " + tonewright_session::folder_error().text + "\n");

    SKIP_ON_WINDOWS("strace traces Linux programs");
    SKIP_UNLESS(test_support::can_trace(), "strace is not installed or may not trace here");
    test_support::write_file(dir / "song.asm", hand_written("\tFCB\t$0C, $02\n"));
    // The fault filter matches the file by path, so the canonical absolute path is given, the one
    // the program's read resolves to.
    std::string path = (std::filesystem::canonical(dir.path) / "song.asm").string();
    // strace makes each read of that path fail with EIO, so the program meets a read error on a
    // file that opened fine.
    run_result failing = test_support::run_in(
        dir, test_support::with_injected_fault(test_support::launch(TONEPROOF_PROGRAM) + " song.asm",
                                               "read:error=EIO -P " + quote(path)));
    EXPECT_EQ(failing.status, 2);
    // The message must be the system's own words for EIO, after the file name as given on the
    // command line.
    EXPECT_EQ(failing.errors, "Toneproof: song.asm: " + test_support::error_of(EIO).text + "\n");
}

}  // namespace
