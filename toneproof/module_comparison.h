#pragma once
// The module a music source was converted from, read by the module reader
// Tonewright converts it with (tracker/) into the song model, and what the
// driver does not get of it.
//
// Every count is over one pass of what the source plays, so a pattern played
// twice counts twice. A cell counts in every kind it belongs to. The kinds
// about notes the driver gets (too low, lone, silent, moved, drums,
// instruments, not in the note table) look at channels 0 to 2, the ones the converter
// writes; the fourth channel is a kind of its own; cells with an instrument
// and no note, and effects, are counted in all four channels.

#include "toneproof/music_source.h"
#include "toneproof/tracker_songs.h"

#include <string>
#include <vector>

// Reads the module into the song model; the module reader's own reason
// refuses it (status 2). Its cautions are kept for find_losses.
void read_module_of(const std::string& module_path);

// Refuses (status 2) a music source whose bytes differ from those the
// converter writes for the module read, naming the first position, pattern
// and row where they differ.
void check_same_bytes(const music_source& source, const std::string& module_path);

// The song of a source in the converter's form, which plays every position.
constexpr int converter_form_song = -1;

// What a music source holds of the module: the converter's music source
// (packed or not), or one of its songs as the tracker plays it at the frame
// rate the songs were found at (packed or not, prefixed or not), the lowest
// song that sounds as the source does, note for note and frame for frame.
// Returns that song, or converter_form_song; a source that sounds as none of
// them is refused (status 2), naming the position, pattern and row of the
// converter's form where it first sounds otherwise.
int recognise_form(const music_source& source, const tracker_songs& songs, const std::string& module_path);

// Where the driver gets something other than the module: a cell, or for a
// row no song plays the whole row (channel -1).
struct place {
    int position;
    int pattern;
    int row;
    int channel;
    long long frame;  // when the source plays it; -1 for a row it does not play
};

enum loss_kind {
    loss_fourth_channel,
    loss_not_in_note_table,
    loss_too_low,
    loss_lone_note,
    loss_silent,
    loss_moved_voice,
    loss_drum,
    loss_instrument,     // one list per instrument from 4
    loss_no_note,
    loss_effect,         // one list per command, 0 to F, E0 to EF
    loss_never_played,
    loss_kind_count,
};

struct loss_kind_entry {
    const char* name;     // in --places, and for programs that read them
    const char* heading;  // in the proof
    // --strict fails on it: a note lost, played at another pitch or on another
    // voice, or heard where the tracker is silent.
    bool strict;
};

extern const loss_kind_entry loss_kinds[loss_kind_count];

constexpr int instrument_slots = 256;  // a cell's instrument byte; 1 to 31 in a well-formed module
constexpr int effect_slots = 32;  // commands 0 to F, then E0 to EF at 16 to 31

struct loss_list {
    loss_kind kind;
    int which;  // the instrument, or the effect slot; 0 for the other kinds
    std::vector<place> places;
};

// The module's pace at position 0, row 0, against the driver's first row.
struct pace {
    bool known;        // a played first row to compare with
    int speed;         // ticks a row
    int tempo;         // beats a minute
    int first_speed_byte;
};

struct module_losses {
    std::vector<loss_list> lists;  // in the order of the kinds, then instrument or command; only those with places
    int form_song;       // what the source holds: converter_form_song or a song
    tracker_songs songs;  // of the module
    pace module_pace;    // for the converter's form
    // The cautions Tonewright prints about the module, in its order, each in
    // its words without the " >> Caution: " mark.
    std::vector<std::string> cautions;
};

// Over what the form plays: the converter's, each played position once; a
// song, each row it plays once a play, and the commands the copy carries
// (B, D, E6x, EEx and F) are not lost.
module_losses find_losses(const music_source& source, tracker_songs songs, int form_song);

// "instrument 5", "effect C", "effect E9", or the kind's name.
std::string loss_name(const loss_list& list);

// What fails --strict, in the order of the kinds: each kind's count and
// name ("969 fourth channel, 983 moved voice"); empty when nothing does.
std::string strict_failures(const module_losses& losses);

