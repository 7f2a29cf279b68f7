/*
 * Compares a music source with the module it was made from and lists what the driver loses.
 * read_module_of loads the module into the global song through the reader; the reader's reports
 * here collect cautions and turn refusals and failed reads into refusals of the module.
 * check_same_bytes and recognise_form then decide whether the source is the converter's bytes,
 * sounds as them, or sounds as one of the module's songs as the tracker plays them. find_losses
 * walks the rows of that form, sorts each cell into loss kinds or per-instrument and per-effect
 * lists, and adds never-played rows, the pace and the cautions. loss_name and strict_failures turn
 * the resulting lists into text.
 */
#include "toneproof/module_comparison.h"

#include "toneproof/music_copy.h"
#include "toneproof/refusal.h"
#include "toneproof/song_play.h"
#include "tracker/module_reader.h"
#include "tracker/note_tables.h"
#include "tracker/reading_report.h"
#include "tracker/row_bytes.h"
#include "tracker/song.h"

#include <algorithm>
#include <cstdio>

// Indexed by loss kind, so the entries must follow the loss_kind order; the third field marks the
// strict kinds that strict_failures reports.
const loss_kind_entry loss_kinds[loss_kind_count] = {
    {"fourth channel", "Notes of the fourth channel, never played", true},
    {"not in the note table", "Notes whose period is not in the note table, written as no note", true},
    {"too low", "Notes below C-3 (not drums), played two octaves up", true},
    {"lone $00", "Lone notes written $00, heard as an empty row", true},
    {"silent", "Notes the tracker plays silent (volume 0), played at full volume", true},
    {"moved voice", "Notes played on an earlier voice than their channel", true},
    {"drum", "Notes of instruments 1 to 3, played as drums without their pitch", false},
    {"instrument", "Notes of instruments 4 and up, played as plain notes (the driver knows no instruments)", false},
    {"instrument without note", "Cells with an instrument and no note", false},
    {"effect", "Effects not carried, by command (the report's effect reference says what each does)", false},
    {"never played", "Rows no song of the module plays", false},
};

namespace {

constexpr int fourth_channel = 3;
constexpr int first_plain_instrument = 4;  // 1 to 3 are the drums
constexpr int set_volume = 0xC;
// Plain commands keep their own number as their slot; E6, for example, goes to slot 16 + 6 = 22.
constexpr int extended_slots = 16;  // an E command's slot: 16 + x

const tone_type& cell(int pattern, int row, int channel)
{
    return song.patterns[pattern].voices[channel].tones[row];
}

int effect_slot(const tone_type& tone)
{
    return tone.effect == extended_command ? extended_slots + tone.effect_x : tone.effect;
}

// The tracker plays a note silent when its cell sets the volume to 0 (C00),
// or when its instrument's sample has volume 0 and no C command on the cell
// sets another; the driver knows no volume and plays it at full. A volume
// set on an earlier row, and a note without an instrument, are not followed.
bool plays_silent(const tone_type& tone)
{
    // Only C00 is silent; any other C value sets a volume, so the sample's volume 0 no longer
    // applies.
    if (tone.effect == set_volume)
        return tone.effect_x == 0 && tone.effect_y == 0;
    // Instrument 0 or a number past sample_count is not looked up and counts as not silent.
    return tone.instrument >= 1 && tone.instrument <= sample_count && song.samples[tone.instrument].volume == 0;
}

// Places are kept per loss kind, per instrument number and per effect slot, for the report to
// list.
struct loss_counting {
    std::vector<place> kinds[loss_kind_count];
    std::vector<place> instruments[instrument_slots];
    std::vector<place> effects[effect_slots];
};

void count_cell(loss_counting& found, const place& at, const row_bytes& bytes, bool effect_lost)
{
    const tone_type& tone = cell(at.pattern, at.row, at.channel);
    bool has_period = tone.period != 0;
    bool has_note = tone.note != off_note;
    bool drum = tone.instrument >= 1 && tone.instrument <= drum_count;
    // An empty effect (command 0 with both digits 0) is never counted, but command 0 with any
    // digit set goes to slot 0.
    if (effect_lost && (tone.effect != 0 || tone.effect_x != 0 || tone.effect_y != 0))
        found.effects[effect_slot(tone)].push_back(at);
    // This is checked before the fourth-channel return, so such cells are counted on every
    // channel.
    if (tone.instrument != 0 && !has_period)
        found.kinds[loss_no_note].push_back(at);
    // A fourth-channel cell is never played, so it is counted as nothing but the fourth channel.
    if (at.channel == fourth_channel) {
        if (has_period)
            found.kinds[loss_fourth_channel].push_back(at);
        return;
    }
    if (has_period && !has_note)
        found.kinds[loss_not_in_note_table].push_back(at);
    // A cell with no note in the table has nothing further to lose.
    if (!has_note)
        return;
    if (drum)
        found.kinds[loss_drum].push_back(at);
    else if (tone.instrument >= first_plain_instrument)
        found.instruments[tone.instrument].push_back(at);
    // Drums are exempt, since the driver plays them without their pitch.
    if (tone.note < lowest_note && !drum)
        found.kinds[loss_too_low].push_back(at);
    // A lost lone note is heard as an empty row, so the silent and moved-voice checks do not apply
    // to it.
    if (bytes.lone_note_lost) {
        found.kinds[loss_lone_note].push_back(at);
        return;
    }
    if (plays_silent(tone))
        found.kinds[loss_silent].push_back(at);
    // Counts the notes on lower channels of the encoded row: on channel 2 with a note on channel 0
    // only, 1 < 2, so the note moves to an earlier voice.
    int earlier_notes = 0;
    for (int channel = 0; channel < at.channel; ++channel)
        earlier_notes += bytes.has_note[channel] ? 1 : 0;
    if (earlier_notes < at.channel)
        found.kinds[loss_moved_voice].push_back(at);
}

// When the converter's form plays a position's row: every row lasts the same.
long long converter_frame(int position, int row)
{
    // Each position spans row_count × speed frames, so row r of position p starts at (p ×
    // row_count + r) × speed.
    return (static_cast<long long>(position) * row_count + row) * speed;
}

// The commands a copy as the tracker plays it carries: played, not lost.
bool carried_as_played(int slot)
{
    // A copy as the tracker plays it follows these in its order and timing, so they are not
    // counted as lost.
    constexpr int carried[] = {position_jump, pattern_break, set_speed, extended_slots + pattern_loop,
                               extended_slots + pattern_delay};
    for (int command : carried)
        if (slot == command)
            return true;
    return false;
}

void count_row(loss_counting& found, int position, int row, long long frame, int form_song)
{
    int pattern = song.pattern_positions[position];
    row_bytes bytes = encode_row(pattern, row);
    for (int channel = 0; channel < voice_count; ++channel) {
        const tone_type& tone = cell(pattern, row, channel);
        // In the converter's form nothing is carried, so every effect on the row counts as lost.
        bool carried = form_song != converter_form_song && carried_as_played(effect_slot(tone));
        count_cell(found, {position, pattern, row, channel, frame}, bytes, !carried);
    }
}

pace find_pace(const music_source& source)
{
    // An empty source keeps the pace unknown, with the default speed and tempo.
    pace found{false, default_speed, default_tempo, 0};
    if (source.song_length == 0)
        return found;
    // The source sounds as the converter's, every row of which lasts its
    // speed byte; packed, its first row may hold several of those.
    found.known = true;
    found.first_speed_byte = speed;
    int pattern = song.pattern_positions[0];
    for (int channel = 0; channel < voice_count; ++channel) {
        const tone_type& tone = cell(pattern, 0, channel);
        // The two digits make one value: F06 gives 6, a speed, while a value at or above
        // first_tempo is a tempo; F00 is skipped, and a later channel overrides an earlier one.
        int parameter = tone.effect_x * 16 + tone.effect_y;
        if (tone.effect != set_speed || parameter == 0)
            continue;
        if (parameter < first_tempo)
            found.speed = parameter;
        else
            found.tempo = parameter;
    }
    return found;
}

const char* const command_digits = "0123456789ABCDEF";

}  // namespace

// What the module reader says, as Toneproof takes it (tracker/reading_report.h):
// no progress; the cautions kept for the proof; a refusal or a failed read
// refuses the module, in the reader's words.
namespace {
// The reader's refusal and failure reports carry no module path, so the path is kept here to name
// it in those refusals.
std::string module_being_read;
std::vector<std::string> cautions_read;
}

void report_reading_file(const char*) {}
void report_reading_step(const char*) {}
void report_pattern_start(int) {}
void report_pattern_row() {}
void report_pattern_end() {}

// The kind of caution is dropped; only its words are kept for the proof.
void report_caution(reading_message, const short_string& words)
{
    cautions_read.emplace_back(words.text);
}

void report_refusal(reading_message, const short_string& words)
{
    refuse(exit_refused, module_being_read, 0, words.text);
}

void report_read_failure(int error_number, io_operation, const char*)
{
    refuse(exit_refused, module_being_read, 0, describe_io_error(error_number));
}

void read_module_of(const std::string& module_path)
{
    // Any earlier module is forgotten and the cautions cleared, so the losses carry only this
    // read's cautions.
    forget_module();
    module_being_read = module_path;
    cautions_read.clear();
    try {
        read_module(module_path.c_str());
    } catch (const refusal&) {
        // A module refused partway is released before the refusal passes on.
        release_module();
        throw;
    }
    mark_used_patterns();
    caution_loop_beyond_song();
}

namespace {

// Why the source's bytes are not the converter's for the module: empty when they are.
std::string bytes_difference(const music_source& source, const std::string& module_path)
{
    std::string differ = "its bytes differ from those Tonewright writes for " + module_path + ": ";
    // The checks run in this order and stop at the first that fails: song length, script size,
    // loop position, then rows.
    if (source.song_length != song.song_length)
        return differ + "songLength " + std::to_string(source.song_length) + ", the module's " +
                   std::to_string(song.song_length);
    if (static_cast<int>(source.script.size()) != source.song_length)
        return differ + std::to_string(source.script.size()) + " script entries for a song of " +
                   std::to_string(source.song_length) + " positions";
    if (source.loop_position != played_loop_position())
        return differ + "loopPosition " + std::to_string(source.loop_position) + ", the module's " +
                   std::to_string(played_loop_position());
    for (int position = 0; position < source.song_length; ++position) {
        int pattern = song.pattern_positions[position];
        const pattern_block& block = source.blocks[static_cast<std::size_t>(source.script[position].block)];
        // Rows are compared up to the longer of the block and row_count, so extra or missing rows
        // count as differences.
        std::size_t rows = block.rows.size() > row_count ? block.rows.size() : row_count;
        for (std::size_t row = 0; row < rows; ++row) {
            bool same = row < block.rows.size() && row < row_count;
            if (same) {
                const driver_row& read = block.rows[row];
                copy_row written = converter_row(pattern, static_cast<int>(row));
                // A row matches when its speed byte equals the converter's frames and its note
                // count and notes are the same.
                same = read.speed == written.frames && read.note_count == written.note_count &&
                       std::equal(read.notes, read.notes + read.note_count, written.notes);
            }
            if (!same)
                return differ + "first at position " + hex_number(position) + ", pattern " + hex_number(pattern) +
                           " (" + block.label + "), row " + hex_number(static_cast<int>(row));
        }
    }
    return "";
}

}  // namespace

void check_same_bytes(const music_source& source, const std::string& module_path)
{
    std::string difference = bytes_difference(source, module_path);
    if (!difference.empty())
        refuse(exit_refused, source.path, 0, difference);
}

int recognise_form(const music_source& source, const tracker_songs& songs, const std::string& module_path)
{
    // Exact bytes are tried first, then the same sound as the converter's form, then each song as
    // played, lowest number first.
    if (bytes_difference(source, module_path).empty())
        return converter_form_song;
    music_copy heard = copy_of_source(source);
    music_copy form = converter_form();
    sound_difference first = compare_sound(heard, form);
    if (!first.found)
        return converter_form_song;
    for (std::size_t number = 0; number < songs.songs.size(); ++number)
        if (!compare_sound(heard, as_played_copy(form, songs.songs[number])).found)
            return static_cast<int>(number);
    std::string differ = "its notes differ from the music source Tonewright writes for " + module_path +
                         " and from each of its songs as the tracker plays them: ";
    // A negative entry means the comparison found no row the module plays.
    if (first.entry < 0)
        refuse(exit_refused, source.path, 0, differ + "the module plays no row");
    refuse(exit_refused, source.path, 0,
           differ + "first at position " + hex_number(first.entry) + ", pattern " +
               hex_number(song.pattern_positions[first.entry]) + ", row " + hex_number(first.row));
}

module_losses find_losses(const music_source& source, tracker_songs songs, int form_song)
{
    loss_counting found;
    if (form_song == converter_form_song) {
        for (int position = 0; position < source.song_length; ++position)
            for (int row = 0; row < row_count; ++row)
                count_row(found, position, row, converter_frame(position, row), form_song);
    } else {
        // As played, rows keep the frame the tracker plays them at and may repeat or skip
        // positions.
        for (const tracker_entry& entry : songs.songs[static_cast<std::size_t>(form_song)].entries)
            for (const tracker_row& played : entry.rows)
                count_row(found, entry.position, played.row, played.frame, form_song);
    }
    // The converter's form plays them all the same; a copy as the tracker plays it, not.
    for (int position = 0; position < song.song_length; ++position)
        for (int row = 0; row < row_count; ++row) {
            // In a song as the tracker plays it, an unplayed row has no frame, so -1 is stored;
            // channel -1 marks the whole row.
            long long frame = form_song == converter_form_song ? converter_frame(position, row) : -1;
            if (!songs.played[position][row])
                found.kinds[loss_never_played].push_back({position, song.pattern_positions[position], row, -1, frame});
        }
    module_losses losses;
    for (int kind = 0; kind < loss_kind_count; ++kind) {
        // Instruments and effects give one list per number or slot that has places; every other
        // kind gives at most one list, with which set to 0.
        if (kind == loss_instrument || kind == loss_effect) {
            std::vector<place>* lists = kind == loss_instrument ? found.instruments : found.effects;
            int slots = kind == loss_instrument ? instrument_slots : effect_slots;
            for (int which = 0; which < slots; ++which)
                if (!lists[which].empty())
                    losses.lists.push_back({static_cast<loss_kind>(kind), which, lists[which]});
        } else if (!found.kinds[kind].empty()) {
            losses.lists.push_back({static_cast<loss_kind>(kind), 0, found.kinds[kind]});
        }
    }
    losses.form_song = form_song;
    losses.songs = std::move(songs);
    // The pace is worked out only for the converter's form; otherwise it stays unknown with zero
    // fields.
    losses.module_pace = form_song == converter_form_song ? find_pace(source) : pace{false, 0, 0, 0};
    losses.cautions = cautions_read;
    return losses;
}

std::string loss_name(const loss_list& list)
{
    if (list.kind == loss_instrument)
        return "instrument " + std::to_string(list.which);
    if (list.kind == loss_effect)
        return list.which < 16 ? std::string("effect ") + command_digits[list.which]
                               : std::string("effect E") + command_digits[list.which - 16];
    return loss_kinds[list.kind].name;
}

std::string strict_failures(const module_losses& losses)
{
    std::string failures;
    for (const loss_list& list : losses.lists)
        if (loss_kinds[list.kind].strict)
            failures += (failures.empty() ? "" : ", ") + std::to_string(list.places.size()) + " " + loss_name(list);
    return failures;
}

