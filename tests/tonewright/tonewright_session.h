#pragma once
// A user's session with the converter: modules written into a fresh folder,
// the program run there, its console output and files read back whole.
//
// The same tests run against the Linux program and, registered a second time
// with TONEWRIGHT_TESTS_ON=windows, against Tonewright.exe under Wine: the
// same files, the same console with CR LF taken as the line end, and the
// statuses that Windows gives.

#include "tests/module_builder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tonewright_session {

using test_support::quote;
using test_support::run_result;
using test_support::temp_dir;

inline const std::string program = TONEWRIGHT_PROGRAM;
inline const std::string windows_program = TONEWRIGHT_WINDOWS_PROGRAM;

inline bool on_windows()
{
    const char* platform = std::getenv("TONEWRIGHT_TESTS_ON");
    return platform != nullptr && std::string(platform) == "windows";
}

// For a test of something only Linux has: /dev/full, a terminal, strace.
#define SKIP_ON_WINDOWS(reason)                  \
    do {                                         \
        if (tonewright_session::on_windows()) {  \
            GTEST_SKIP() << reason;              \
        }                                        \
    } while (false)

// The shell words that start the converter under test.
inline std::string program_command()
{
    return on_windows() ? test_support::under_wine(windows_program) : test_support::launch(program);
}

using test_support::system_error;

// Opening a folder as a file.
inline system_error folder_error()
{
    return on_windows() ? system_error{13, "Permission denied"} : test_support::error_of(EISDIR);
}

// Opening a path that runs through a file as if it were a folder.
inline system_error not_a_folder_error()
{
    return on_windows() ? system_error{2, "No such file or directory"} : test_support::error_of(ENOTDIR);
}

// Opening a path of that many characters, as this system fails it.
inline system_error long_name_error(std::size_t length)
{
    return on_windows() ? system_error{2, "No such file or directory"} : test_support::open_error(std::string(length, 'p'));
}

inline const std::string banner = "Tonewright v1.04 - 03.08.2007 by the Tonewright developers\n\n";

inline run_result tonewright(const temp_dir& dir, const std::string& arguments)
{
    if (!on_windows())
        return test_support::run_in(dir, test_support::launch(program) + " " + arguments);
    run_result run = test_support::run_under_wine(dir, windows_program, arguments);
    run.output = test_support::windows_console_text(run.output);
    return run;
}

// The caution after a tracker id that no tracker writes, shown as given.
inline std::string unknown_id_caution(const std::string& shown_id)
{
    return " >> Caution: Unknown tracker id \"" + shown_id +
           "\"; the file may not be a four-channel module with 31 samples.\n";
}

// What the reader prints for a module read to its end at the delivered level:
// cautions about the tracker id follow its line, the others the patterns.
inline std::string reading_lines(const std::string& path, const std::string& cautions = "",
                                 const std::string& id_cautions = "")
{
    return "Reading file \"" + path + "\"\n"
           " Reading songName...\n"
           " Reading Samples...\n"
           " Reading songLength...\n"
           " Reading Pattern Position Table...\n"
           " Reading Tracker-ID string...\n" +
           id_cautions +
           " Reading Patterns...\n" +
           cautions + "done.\n\n";
}

inline std::string report_lines(const std::string& name)
{
    return "Writing file \"" + name + "\"\n"
           " Writing header...\n"
           " Writing SongName...\n"
           " Writing TrackerID...\n"
           " Writing Sample Information...\n"
           " Writing SongLength...\n"
           " Writing Pattern Position Table...\n"
           " Writing Patterns...\n"
           " Writing Protracker Effect Information...\n"
           "done.\n\n";
}

inline const std::string summary =
    "The first three channels of the mod file were being converted (0-2).\n"
    "Every voice in a pattern has the length of $40 bytes.\n"
    "Every pattern is 3x$40 bytes = $c0 bytes long.\n"
    "Offnotes have the value of 84.\n"
    "\n"
    "Speed is set to $02.\n"
    "\n"
    "Instrument 1 is a bass drum and gets value $3F.\n"
    "Instrument 2 is a hihat drum and gets value $01.\n"
    "Instrument 3 is a snare drum and gets value $2F.\n"
    "\n";

// Warnings come while the patterns are written; cautions right after the
// section line.
inline std::string music_source_lines(const std::string& name, const std::string& warnings = "",
                                      const std::string& cautions = "")
{
    return "Writing file \"" + name + "\" beginning from $1100\n"
           "\n"
           "Writing section \"Patterns\"\n" +
           cautions +
           " Writing Pattern Position Table...\n"
           " Writing Patterns...\n" +
           warnings + "done.\n\n" + summary;
}

// The console of a whole run on a module named <stem>mod.
inline std::string full_run(const std::string& stem, const std::string& warnings = "",
                            const std::string& music_source_cautions = "")
{
    return banner + reading_lines(stem + "mod") + report_lines(stem + "txt") +
           music_source_lines(stem + "asm", warnings, music_source_cautions);
}

// The warnings about one cell of the music source, as the console shows them.
inline std::string cell_warning(int pattern, int voice, int row, const std::string& what)
{
    char line[160];
    std::snprintf(line, sizeof line, "\a*** Attention: Pattern $%02X Voice $%02X Position $%02X %s ***\n", pattern,
                  voice, row, what.c_str());
    return line;
}

inline std::string too_low(int pattern, int voice, int row)
{
    return cell_warning(pattern, voice, row, "is too low!");
}

inline std::string lost(int pattern, int voice, int row)
{
    return cell_warning(pattern, voice, row, "is lost: alone in its row, $00 reads as an empty row!");
}

// One played pattern with a single note, C-4 on instrument 5 in row 0.
inline module_builder::module one_note_module()
{
    module_builder::module module;
    module.title = "one note";
    module.song_length = 1;
    module.order = {0};
    module_builder::set_cell(module, 0, 0, 0, {5, module_builder::period_of(36), 0, 0});
    return module;
}

inline void write_module(const std::string& path, const module_builder::module& module)
{
    test_support::write_file(path, module_builder::build(module));
}

}  // namespace tonewright_session
