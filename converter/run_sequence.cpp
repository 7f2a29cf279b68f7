#include "run_sequence.h"

#include "banner.h"
#include "console.h"
#include "exit_statuses.h"
#include "io_failure.h"
#include "module_reader.h"
#include "music_source_writer.h"
#include "output_file.h"
#include "report_writer.h"
#include "run_end.h"
#include "same_file.h"
#include "song.h"

#include <cstring>

namespace {

// The longest path the system opens, with its terminating zero.
constexpr std::size_t path_capacity = 4096;
constexpr std::size_t replaced_ending_length = 3;

const char* input_path;
char report_file_name[path_capacity];
char music_source_file_name[path_capacity];

// The output names are the input path less its last three characters, plus
// "txt" or "asm": songs/intro.mod gives songs/intro.txt, tune.xm gives tunetxt.
void build_file_name(char* name, const char* ending)
{
    std::size_t kept = std::strlen(input_path);
    kept = kept > replaced_ending_length ? kept - replaced_ending_length : 0;
    std::memcpy(name, input_path, kept);
    std::strcpy(name + kept, ending);
}

void build_file_names(const char* argument)
{
    input_path = argument;
    report_file_name[0] = '\0';
    music_source_file_name[0] = '\0';
    // No such path can be opened: reading the module fails on it, with the
    // system's error, before an output name is needed.
    if (std::strlen(input_path) >= path_capacity)
        return;
    build_file_name(report_file_name, "txt");
    build_file_name(music_source_file_name, "asm");
}

// An input named a.txt would be replaced by its own report; refuse before
// anything is read or created.
void refuse_output_over_input(const char* output_name, const char* what)
{
    if (!same_file(output_name, input_path))
        return;
    short_string line;
    clear(line);
    append(line, " >> Error: The ");
    append(line, what);
    append(line, " \"");
    append(line, output_name);
    append(line, "\" would overwrite the input file; nothing was written.");
    console_line(line);
    end_run(exit_output_over_input);
}

// What a fresh process starts with, whatever an earlier run in the same
// process left: the song, the module file and the console are set back
// here. The output file needs no setting back: a run that fails while it is
// open removes it before it reports (wind_up_failed_run).
void start_run()
{
    clear_song();
    release_module();
    open_console();
}

// A run that failed leaves no part of a file behind, then says why.
void wind_up_failed_run(const run_ended& end)
{
    discard_output_file();
    print_failure_report(compose_failure_report(end));
}

[[noreturn]] void run(int argc, char* argv[])
{
    start_run();
    set_console_colour();
    console_line(banner_text);
    console_line("");
    if (argc != 2) {
        console_line("Parameters: <4trackmodfile.mod>");
        end_run(exit_usage);
    }
    build_file_names(argv[1]);
    refuse_output_over_input(report_file_name, "report file");
    refuse_output_over_input(music_source_file_name, "music source file");

    read_module(input_path);
    mark_used_patterns();
    write_report(report_file_name);
    write_music_source(music_source_file_name);
    end_run(exit_complete);
}

}  // namespace

int run_tonewright(int argc, char* argv[])
{
    try {
        run(argc, argv);
        // A run throws nothing but its end, so the branch for an exception of
        // any other kind is never taken; it is left out of the coverage count.
    } catch (const run_ended& end) {  // GCOVR_EXCL_BR_LINE
        if (end.failed_operation != io_none)
            wind_up_failed_run(end);
        return end.status;
    }
}
