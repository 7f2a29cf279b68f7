#pragma once
// A user's session with Toneproof: music sources written by hand or by the
// converter into a fresh folder, Toneproof run there, what it printed on
// standard output and standard error and what it wrote read back.
//
// Like the converter's tests, these run against the Linux program and,
// registered again with TONEWRIGHT_TESTS_ON=windows, against Toneproof.exe
// under Wine, with CR LF taken as the line end.

#include "tests/tonewright/tonewright_session.h"

#include <string>

namespace toneproof_session {

using test_support::run_result;
using test_support::temp_dir;

// The shell words that start Toneproof under test.
inline std::string toneproof_command()
{
    return tonewright_session::on_windows() ? test_support::under_wine(TONEPROOF_WINDOWS_PROGRAM)
                                            : test_support::launch(TONEPROOF_PROGRAM);
}

inline run_result toneproof(const temp_dir& dir, const std::string& arguments)
{
    if (!tonewright_session::on_windows())
        return test_support::run_in(dir, toneproof_command() + " " + arguments);
    run_result run = test_support::run_windows_program(dir, TONEPROOF_WINDOWS_PROGRAM, arguments);
    run.output = test_support::windows_console_text(run.output);
    run.errors = test_support::windows_console_text(run.errors);
    return run;
}

// The module converted by the Linux Tonewright in the folder: <stem>mod
// gives <stem>asm, the music source returned.
inline std::string convert(const temp_dir& dir, const std::string& stem, const module_builder::module& module)
{
    tonewright_session::write_module(dir / (stem + "mod"), module);
    run_result run = test_support::run_in(dir, test_support::launch(TONEWRIGHT_PROGRAM) + " " + stem + "mod");
    EXPECT_EQ(run.status, 0) << run.output;
    return test_support::read_file(dir / (stem + "asm"));
}

// A music source as a person writes it: the equates, a script of one
// position and one block holding the given FCB lines, then its end marker.
inline std::string hand_written(const std::string& fcb_lines, const std::string& equates = "")
{
    return (equates.empty() ? "songLength\tEQU\t1\nloopPosition\tEQU\t0\n" : equates) +
           "script:\n\tFDB\tblock, part1, init_part1\nblock:\n\tFDB\tadsr\n\tFDB\ttwang\n" + fcb_lines +
           "\tFCB\t$00, $80\n";
}

// A song of one block played at every position, its rows each one C-4 of
// one frame: a long song in few words.
inline std::string one_block_song(int positions, int rows)
{
    std::string text = "songLength\tEQU\t" + std::to_string(positions) + "\nloopPosition\tEQU\t0\nscript:\n";
    for (int position = 0; position < positions; ++position)
        text += "\tFDB\tblock, part1, init_part1\n";
    text += "block:\n\tFDB\tadsr\n\tFDB\ttwang\n";
    for (int row = 0; row < rows; ++row)
        text += "\tFCB\t$0C, $01\n";
    return text + "\tFCB\t$00, $80\n";
}

inline const std::string events_header = "frame\tposition\tpattern\trow\tvoice\tbyte\tplays\n";

}  // namespace toneproof_session
