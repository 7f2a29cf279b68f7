/*
 * Writes the text report of the read song: the banner, song name and tracker id, the listed
 * samples, song length and loop position, the order table, each played pattern row by row, and a
 * fixed effect reference. Every helper writes to the one file-scope output file, so they run only
 * between create_output_file and close_output_file in write_report, in the order that function
 * calls them. A progress line goes to the console as each section starts; with verbosity above 1,
 * each pattern also gets a line of dots, one per row.
 */
#include "tonewright/report_writer.h"

#include "tonewright/banner.h"
#include "tonewright/console.h"
#include "tonewright/hex_forms.h"
#include "tonewright/output_file.h"
#include "tracker/note_tables.h"
#include "tracker/song.h"

#include <cstdio>
#include <cstring>

namespace {

// The effect reference that closes the report. A line with a right part has
// its left part padded with spaces so the right part starts in column 41.
struct effect_line {
    const char* left;
    const char* right;  // nullptr: the left part is the whole line
};

constexpr char rule[] =
    "----------------------------------------------------------------------------";
// Counted from 1, so 40 characters of left part and padding come before the right part.
constexpr int effect_right_column = 41;

const effect_line effect_reference[] = {
    {"Protracker V2.3A/3.01 Effect Commands", nullptr},
    {rule, nullptr},
    {"0 - Normal play or Arpeggio", "0xy : x-first halfnote add, y-second"},
    {"1 - Slide Up", "1xx : upspeed"},
    {"2 - Slide Down", "2xx : downspeed"},
    {"3 - Tone Portamento", "3xx : up/down speed"},
    {"4 - Vibrato", "4xy : x-speed,   y-depth"},
    {"5 - Tone Portamento + Volume Slide", "5xy : x-upspeed, y-downspeed"},
    {"6 - Vibrato + Volume Slide", "6xy : x-upspeed, y-downspeed"},
    {"7 - Tremolo", "7xy : x-speed,   y-depth"},
    {"8 - NOT USED", nullptr},
    {"9 - Set SampleOffset", "9xx : offset (23 -> 2300)"},
    {"A - VolumeSlide", "Axy : x-upspeed, y-downspeed"},
    {"B - Position Jump", "Bxx : songposition"},
    {"C - Set Volume", "Cxx : volume, 00-40"},
    {"D - Pattern Break", "Dxx : break position in next pattern"},
    {"E - E-Commands", "Exy : see below..."},
    {"F - Set Speed", "Fxx : speed (00-1F) / tempo (20-FF)"},
    {rule, nullptr},
    {"E0- Set Filter", "E0x : 0-filter on, 1-filter off"},
    {"E1- FineSlide Up", "E1x : value"},
    {"E2- FineSlide Down", "E2x : value"},
    {"E3- Glissando Control", "E3x : 0-off, 1-on (use with tonep.)"},
    {"E4- Set Vibrato Waveform", "E4x : 0-sine, 1-ramp down, 2-square"},
    {"E5- Set Loop", "E5x : set loop point"},
    {"E6- Jump to Loop", "E6x : jump to loop, play x times"},
    {"E7- Set Tremolo Waveform", "E7x : 0-sine, 1-ramp down. 2-square"},
    {"E8- NOT USED", nullptr},
    {"E9- Retrig Note", "E9x : retrig from note + x vblanks"},
    {"EA- Fine VolumeSlide Up", "EAx : add x to volume"},
    {"EB- Fine VolumeSlide Down", "EBx : subtract x from volume"},
    {"EC- NoteCut", "ECx : cut from note + x vblanks"},
    {"ED- NoteDelay", "EDx : delay note x vblanks"},
    {"EE- PatternDelay", "EEx : delay pattern x notes"},
    {"EF- Invert Loop", "EFx : speed"},
    {rule, nullptr},
};

// Shown in a cell whose note is off_note, in place of a note name.
constexpr char no_note_text[] = "---";

// Shared by all the writers below; its stream is open only inside write_report.
output_file report;

void write_decimal(unsigned number)
{
    // snprintf cuts the digits to the buffer rather than overrunning it.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", number);
    write_text(report, digits);
}

void write_quoted_line(const char* label, const char* text)
{
    write_text(report, label);
    write_text(report, "\"");
    write_text(report, text);
    write_line(report, "\"");
}

void write_header()
{
    write_line(report, banner_text);
    write_empty_line(report);
    console_progress(" Writing SongName...");
    // The name goes between double quotes as it is stored, with no escaping.
    write_quoted_line("SongName: ", song.song_name.text);
    write_empty_line(report);
    console_progress(" Writing TrackerID...");
    write_quoted_line("TrackerID: ", song.tracker_id.text);
    // Two empty lines after each section's last line set the sections apart; the other sections
    // end the same way.
    write_empty_line(report);
    write_empty_line(report);
}

//   Sample 01: "name"
//   Length: 9320 bytes - Finetune: $03 - Volume: $40
//   Repeat position: 0 bytes - Repeat length: 2 bytes
void write_sample(int slot, const sample_type& sample)
{
    write_text(report, "Sample ");
    // The slot number is two hex digits, so slot 10 prints as "Sample 0A".
    write_text(report, hex2(static_cast<std::uint8_t>(slot)).text);
    write_quoted_line(": ", sample.name.text);
    write_text(report, "Length: ");
    write_decimal(sample.length);
    write_text(report, " bytes - Finetune: $");
    write_text(report, hex2(sample.finetune).text);
    write_text(report, " - Volume: $");
    write_line(report, hex2(sample.volume).text);
    write_text(report, "Repeat position: ");
    write_decimal(sample.repeat_position);
    write_text(report, " bytes - Repeat length: ");
    write_decimal(sample.repeat_length);
    write_line(report, " bytes");
    write_empty_line(report);
}

// A slot is listed when it has a length or a name; gaps in the numbering show.
void write_samples()
{
    console_progress(" Writing Sample Information...");
    write_line(report, "Samples:");
    write_empty_line(report);
    // Slots run from 1 to sample_count inclusive; index 0 of song.samples is never listed.
    for (int slot = 1; slot <= sample_count; ++slot) {
        const sample_type& sample = song.samples[slot];
        // A slot with zero length and an empty name is skipped, so the list can go from 01
        // straight to 03.
        if (sample.length > 0 || sample.name.length > 0)
            write_sample(slot, sample);
    }
    write_empty_line(report);
    write_empty_line(report);
}

void write_song_length()
{
    console_progress(" Writing SongLength...");
    write_text(report, "Songlength: $");
    write_text(report, hex2(song.song_length).text);
    write_line(report, " pattern positions");
    write_text(report, "Finally, song jumps to pattern position: $");
    // This is the loop position as read; the music source writes played_loop_position() instead.
    write_line(report, hex2(song.loop_position).text);
    write_empty_line(report);
}

// One line a played position: position, then pattern, both in hex.
void write_order_table()
{
    console_progress(" Writing Pattern Position Table...");
    write_line(report, "Pattern Position Table:");
    // Positions 0 to song_length - 1; a song length of 0 leaves the heading with no lines under
    // it.
    for (int position = 0; position < song.song_length; ++position) {
        write_text(report, hex2(static_cast<std::uint8_t>(position)).text);
        write_text(report, " ");
        write_line(report, hex2(song.pattern_positions[position]).text);
    }
    write_empty_line(report);
    write_empty_line(report);
}

// One channel's cell, 13 characters: note or "---", a space, the instrument
// and a space (three spaces for none), three effect digits, three spaces.
void append_cell_text(short_string& line, const tone_type& tone)
{
    append(line, tone.note == off_note ? no_note_text : note_names[tone.note]);
    append(line, " ");
    // Instrument 0 means none; three spaces keep the cell as wide as "0A ".
    if (tone.instrument != 0) {
        append(line, hex2(tone.instrument).text);
        append(line, " ");
    } else {
        append(line, "   ");
    }
    // hex1 keeps only the low nibble of each value, so a value above 15 shows just its low digit.
    // Effect C with x 2 and y 0 prints "C20".
    append(line, hex1(tone.effect).text);
    append(line, hex1(tone.effect_x).text);
    append(line, hex1(tone.effect_y).text);
    append(line, "   ");
}

// "00: " and four cells: always 56 characters, ending in three spaces.
void write_row(const pattern_type& pattern, int row)
{
    // Four characters for "00: " plus four cells of 13 characters: 3 + 1 + 3 + 3 + 3.
    short_string line;
    clear(line);
    append(line, hex2(static_cast<std::uint8_t>(row)).text);
    append(line, ": ");
    // There is one cell for each element of pattern.voices, in that order.
    for (const voice_type& voice : pattern.voices)
        append_cell_text(line, voice.tones[row]);
    write_line(report, line.text);
}

void write_pattern(int number)
{
    write_text(report, "Pattern ");
    write_line(report, hex2(static_cast<std::uint8_t>(number)).text);
    write_empty_line(report);
    // With verbosity above 1, the console shows the pattern number, then one dot per row written,
    // then the end of the line.
    if (verbosity > 1) {
        console_write("  Pattern ");
        console_write(hex2(static_cast<std::uint8_t>(number)).text);
        console_write(": ");
    }
    for (int row = 0; row < row_count; ++row) {
        write_row(song.patterns[number], row);
        if (verbosity > 1)
            console_write(".");
    }
    if (verbosity > 1)
        console_end_line();
    write_empty_line(report);
    write_empty_line(report);
}

// Played patterns only, in ascending number whatever the play order.
void write_patterns()
{
    console_progress(" Writing Patterns...");
    // Runs from 0 to highest_pattern inclusive and skips unused patterns, so a pattern played at
    // several positions is written once.
    for (int number = 0; number <= song.highest_pattern; ++number)
        if (song.patterns[number].used)
            write_pattern(number);
}

void write_effect_line(const effect_line& line)
{
    write_text(report, line.left);
    if (line.right != nullptr) {
        // Padding starts at the column just after the left part and runs up to column 40. "1 -
        // Slide Up" has 12 characters, so it gets 28 spaces. A left part of 40 characters or more
        // gets none, and the right part follows it directly.
        for (int column = 1 + static_cast<int>(std::strlen(line.left)); column < effect_right_column; ++column)
            write_text(report, " ");
        write_text(report, line.right);
    }
    // Every entry ends its line, whether or not it has a right part.
    end_line(report);
}

void write_effect_reference()
{
    console_progress(" Writing Protracker Effect Information...");
    for (const effect_line& line : effect_reference)
        write_effect_line(line);
    write_empty_line(report);
    write_empty_line(report);
}

}  // namespace

void write_report(const char* report_file_name)
{
    // The name is shown before the file is created, so it is already on the console if the create
    // fails and ends the run.
    console_file_line("Writing file ", report_file_name, "");
    create_output_file(report, report_file_name);
    console_progress(" Writing header...");
    write_header();
    write_samples();
    write_song_length();
    write_order_table();
    write_patterns();
    write_effect_reference();
    // The close is checked and a failure ends the run, so "done." appears only for a complete
    // file.
    close_output_file(report);
    console_progress("done.");
    console_progress("");
}
