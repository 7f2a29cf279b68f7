// Tonewright: converts a four-channel module into a report (<name>txt) and
// music source for the sound driver (<name>asm), beside the input file.

#include "banner.h"
#include "console.h"
#include "exit_statuses.h"
#include "module_reader.h"
#include "music_source_writer.h"
#include "report_writer.h"
#include "song.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
    // No such path can be opened: reading the module fails on it, with the
    // system's error, before an output name is needed.
    if (std::strlen(input_path) >= path_capacity)
        return;
    build_file_name(report_file_name, "txt");
    build_file_name(music_source_file_name, "asm");
}

bool same_file(const char* first, const char* second)
{
    if (std::strcmp(first, second) == 0)
        return true;
    struct stat first_status {};
    struct stat second_status {};
    return stat(first, &first_status) == 0 && stat(second, &second_status) == 0 &&
           first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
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
    std::exit(exit_output_over_input);
}

}  // namespace

int main(int argc, char* argv[])
{
    open_console();
    set_console_colour();
    console_line(banner_text);
    console_line("");
    if (argc != 2) {
        console_line("Parameters: <4trackmodfile.mod>");
        return exit_usage;
    }
    build_file_names(argv[1]);
    refuse_output_over_input(report_file_name, "report file");
    refuse_output_over_input(music_source_file_name, "music source file");

    read_module(input_path);
    mark_used_patterns();
    write_report(report_file_name);
    write_music_source(music_source_file_name);
    return exit_complete;
}
