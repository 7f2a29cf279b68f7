#include "tonewright/run_sequence.h"

#include "platform/same_file.h"
#include "tonewright/banner.h"
#include "tonewright/console.h"
#include "tonewright/exit_statuses.h"
#include "tonewright/io_failure.h"
#include "tonewright/music_source_writer.h"
#include "tonewright/output_file.h"
#include "tonewright/report_writer.h"
#include "tonewright/run_end.h"
#include "tracker/module_reader.h"
#include "tracker/song.h"

#include <cstring>

namespace {

// The longest path the system opens, with its terminating zero.
constexpr std::size_t path_capacity = 4096;
constexpr std::size_t replaced_ending_length = 3;

#ifdef _WIN32
constexpr char path_separators[] = "/\\:";
#else
constexpr char path_separators[] = "/";
#endif
constexpr unsigned char first_continuation_byte = 0x80;  // the bytes inside a UTF-8 character
constexpr unsigned char last_continuation_byte = 0xBF;

const char* input_path;
char report_file_name[path_capacity];
char music_source_file_name[path_capacity];

// The cut must keep the outputs beside the module and their names valid
// text: the three bytes it replaces hold no path separator ("songs/xm"
// would give "songstxt" in the folder above), and the first of them is not
// inside a UTF-8 character ("S\xC3\xB4ng" would give "S\xC3txt").
bool cut_keeps_folder_and_characters(const char* path)
{
    std::size_t length = std::strlen(path);
    std::size_t cut = length > replaced_ending_length ? length - replaced_ending_length : 0;
    for (const char* at = path + cut; *at != '\0'; ++at)
        if (std::strchr(path_separators, *at) != nullptr)
            return false;
    unsigned char first_replaced = static_cast<unsigned char>(path[cut]);
    bool splits_character = cut > 0 && first_replaced >= first_continuation_byte &&
                            first_replaced <= last_continuation_byte;
    return !splits_character;
}

void refuse_output_names()
{
    short_string line;
    clear(line);
    append(line, " >> Error: The output names cannot be made from \"");
    append(line, input_path);
    append(line, "\": cutting its last three characters would leave its folder or split a character; "
                 "nothing was written.");
    print_message(message_output_names, line);
    end_run(exit_output_refused);
}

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
    if (!cut_keeps_folder_and_characters(input_path))
        refuse_output_names();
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
    print_message(message_output_over_input, line);
    end_run(exit_output_refused);
}

// What a fresh process starts with, whatever an earlier run in the same
// process left: the song and the module file (forget_module), the console
// and the messages noted are set back here. The output file needs no setting back: a run that fails while it is
// open removes it before it reports (wind_up_failed_run).
void start_run()
{
    forget_module();
    open_console();
    forget_messages();
}

// A run that failed leaves no part of a file behind, then says why.
void wind_up_failed_run(const run_ended& end)
{
    discard_output_file();
    failure_report report = compose_failure_report(end);
    note_failure_report(report);
    print_failure_report(report);
}

[[noreturn]] void run(int argc, char* argv[])
{
    start_run();
    set_console_colour();
    console_line(banner_text);
    console_line("");
    if (argc != 2) {
        print_message(message_usage, "Parameters: <4trackmodfile.mod>");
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
