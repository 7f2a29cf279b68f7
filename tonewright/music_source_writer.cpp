#include "tonewright/music_source_writer.h"

#include "tonewright/banner.h"
#include "tonewright/console.h"
#include "tonewright/hex_forms.h"
#include "tracker/note_tables.h"
#include "tracker/row_bytes.h"
#include "tracker/song.h"

#include <cstdio>

// A row line holds, after "FCB", one field per voice 0 to 2 (a lone tab when
// the voice has no note, else its byte: tracker/row_bytes.h) and then the speed.

namespace {

// The origin the sound driver loads the music at; only announced, the file holds no origin directive.
constexpr char announcement_tail[] = " beginning from $1100";

// "*** Attention: Pattern $PP Voice $VV Position $RR <what> ***", after a bell.
void warn_about_cell(message_kind kind, int pattern, int voice, int row, const char* what)
{
    short_string line;
    clear(line);
    append(line, "\a*** Attention: Pattern $");
    append(line, hex2(static_cast<std::uint8_t>(pattern)).text);
    append(line, " Voice $");
    append(line, hex2(static_cast<std::uint8_t>(voice)).text);
    append(line, " Position $");
    append(line, hex2(static_cast<std::uint8_t>(row)).text);
    append(line, what);
    print_message(kind, line);
}

void warn_too_low(int pattern, int voice, int row)
{
    warn_about_cell(message_too_low, pattern, voice, row, " is too low! ***");
}

// A row's bytes are its notes in voice order, and $00 also starts an empty
// row: a lone note whose byte is $00 (C-3, or C-1 kept as it is) reads as
// an empty row, and the driver never plays it.
void warn_lost(int pattern, int voice, int row)
{
    warn_about_cell(message_lost, pattern, voice, row, " is lost: alone in its row, $00 reads as an empty row! ***");
}

void write_hex_line(output_file& file, const char* text, std::uint8_t value)
{
    write_text(file, text);
    write_line(file, hex2(value).text);
}

// The warnings of a cell come while its row is being written.
void write_row(output_file& file, int pattern, int row)
{
    write_text(file, "\tFCB\t");
    row_bytes bytes = encode_row(pattern, row);
    if (bytes.note_count == 0)
        write_text(file, "$00,");
    for (int voice = 0; voice < music_voice_count; ++voice) {
        if (bytes.has_note[voice]) {
            if (bytes.too_low[voice])
                warn_too_low(pattern, voice, row);
            if (bytes.lone_note_lost)
                warn_lost(pattern, voice, row);
            write_text(file, "$");
            write_text(file, hex2(bytes.voice_byte[voice]).text);
            write_text(file, ",");
        }
        write_text(file, "\t");
    }
    write_text(file, "$");
    write_text(file, hex2(speed).text);
    write_hex_line(file, "\t; $", static_cast<std::uint8_t>(row));
}

void write_pattern_block(output_file& file, int pattern)
{
    write_text(file, block_label_lead);
    write_text(file, hex2(static_cast<std::uint8_t>(pattern)).text);
    write_line(file, ":");
    for (const char* envelope : block_envelope_words) {
        write_text(file, "\tFDB\t");
        write_line(file, envelope);
    }
    write_empty_line(file);
    for (int row = 0; row < row_count; ++row)
        write_row(file, pattern, row);
    write_line(file, end_marker_line);
    write_empty_line(file);
}

void write_header(output_file& file)
{
    write_text(file, ";--- music data [created with ");
    write_text(file, banner_text);
    write_line(file, "] ---");
    write_empty_line(file);
}

// The equates and the script: one entry per played position, naming the
// pattern's block and the driver's part routines.
void write_script(output_file& file)
{
    write_text(file, song_length_name);
    write_hex_line(file, "\tEQU\t$", song.song_length);
    write_text(file, loop_position_name);
    write_hex_line(file, "\tEQU\t$", played_loop_position());
    write_empty_line(file);
    write_line(file, script_heading);
    write_text(file, script_name);
    write_line(file, ":");
    for (int position = 0; position < song.song_length; ++position) {
        write_text(file, "\tFDB\t");
        write_text(file, block_label_lead);
        write_text(file, hex2(song.pattern_positions[position]).text);
        write_line(file, script_entry_words);
    }
    write_empty_line(file);
}

void print_announcement(const char* music_source_file_name)
{
    console_file_line("Writing file ", music_source_file_name, announcement_tail);
    console_line("");
}

void print_hex_line(const char* text, std::uint8_t value, const char* tail)
{
    short_string line;
    clear(line);
    append(line, text);
    append(line, hex2(value).text);
    append(line, tail);
    console_line(line);
}

void print_summary()
{
    console_line("The first three channels of the mod file were being converted (0-2).");
    console_line("Every voice in a pattern has the length of $40 bytes.");
    console_line("Every pattern is 3x$40 bytes = $c0 bytes long.");
    char off_note_line[64];
    std::snprintf(off_note_line, sizeof off_note_line, "Offnotes have the value of %d.", off_note);
    console_line(off_note_line);
    console_line("");
    print_hex_line("Speed is set to $", speed, ".");
    console_line("");
    for (int drum = 0; drum < drum_count; ++drum) {
        char text[64];
        std::snprintf(text, sizeof text, "Instrument %d is a %s drum and gets value $", drum + 1, drum_names[drum]);
        print_hex_line(text, drum_values[drum], ".");
    }
    console_line("");
}

}  // namespace

void write_pattern_section(output_file& file)
{
    console_line("Writing section \"Patterns\"");
    caution_loop_beyond_song();
    write_header(file);
    console_progress(" Writing Pattern Position Table...");
    write_script(file);
    console_progress(" Writing Patterns...");
    for (int pattern = 0; pattern <= song.highest_pattern; ++pattern) {
        if (!song.patterns[pattern].used)
            continue;
        write_pattern_block(file, pattern);
        if (verbosity > 1)
            console_line("");
    }
    console_progress("done.");
    console_progress("");
}

void write_music_source(const char* music_source_file_name)
{
    output_file file{};
    print_announcement(music_source_file_name);
    create_output_file(file, music_source_file_name);
    write_pattern_section(file);
    close_output_file(file);
    print_summary();
}
