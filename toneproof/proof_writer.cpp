/*
 * Prints the proof section by section, and the three tab-separated tables, all through print.
 * print writes each string to standard output as it is made and ends the run through fail_printing
 * when a write fails. The sections are built as strings: song_section walks the script,
 * print_sizes_section groups identical blocks and finds unplayed ones, notes_section walks every
 * played row, and losses_section joins the module's loss lists kind by kind. Seconds and the pace
 * factor both go through in_hundredths, so they round alike. write_events gathers its lines into
 * pieces of about 64 kilobytes before printing them.
 */
#include "toneproof/proof_writer.h"

#include "platform/file_system.h"
#include "platform/io_error.h"
#include "toneproof/refusal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

// The proof, section by section:
//
//   Toneproof 1.04: demo.asm, compared with demo.mod
//
//   The song                     positions, loop, patterns played, how long
//   Bytes, as the assembler ...  the script, each block, the total; blocks
//                                alike and blocks never played
//   Notes                        per voice, drums per kind, empty rows
//   What the driver does not get (with a module) kind by kind, each with
//                                its count and first five places; the pace

namespace {

// How many places loss_lines lists under a heading before it sums up the rest as "and N more".
constexpr int places_shown = 5;
constexpr std::size_t printed_piece = 1 << 16;  // bytes of a table's lines printed at once

// is_closed_pipe chooses silence with status 32; any other error becomes a status 2 refusal that
// carries the system's message for it.
[[noreturn]] void fail_printing(int error_number)
{
    if (is_closed_pipe(error_number))
        refuse(exit_closed_output, "standard output", 0, "");
    refuse(exit_refused, "standard output", 0, std::strerror(error_number));
}

std::string line(const std::string& text)
{
    return text + "\n";
}

std::string number(long long value)
{
    return std::to_string(value);
}

// Hundredths rounded half up, as "12.80".
std::string in_hundredths(long long numerator, long long denominator)
{
    // Adding denominator before dividing by 2 * denominator rounds half up: 1280 frames at 50 a
    // second gives (256000 + 50) / 100 = 2560, printed as 25.60; 1 / 8 gives (200 + 8) / 16 = 13,
    // printed as 0.13.
    long long hundredths = (numerator * 200 + denominator) / (2 * denominator);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

std::string seconds(long long frames, int frames_per_second)
{
    return in_hundredths(frames, frames_per_second) + " seconds";
}

// How many times as fast as the tracker the driver plays, as "3.00": the
// tracker plays a row in speed ticks of 2.5 / tempo seconds, the driver in
// its first row's speed byte of frames.
std::string pace_factor(const pace& module_pace, int frames_per_second)
{
    // The tracker's row time divided by the driver's, in whole numbers: speed 6 and tempo 125 at
    // 50 frames a second, with a first speed byte of 2, give 250*6*50 = 75000 over 100*125*2 =
    // 25000, printed as 3.00.
    long long tracker = 250LL * module_pace.speed * frames_per_second;
    long long driver = 100LL * module_pace.tempo * module_pace.first_speed_byte;
    return in_hundredths(tracker, driver);
}

// With a module, the section closes with its cautions, as Tonewright words
// them, the form the source holds and the module's songs:
//
//     Form: the converter's music source
//     Songs in the module, as the tracker plays them: 2
//       song 0: 11 entries from position $00, looping to entry 2, 84.48 seconds
//       song 1: 1 entry from position $0B, looping to entry 0, 3.20 seconds
//     The driver plays them back to back: Toneproof --as-played ...
std::string module_song_lines(const module_losses& losses, const playback& heard)
{
    std::string text;
    for (const std::string& caution : losses.cautions)
        text += line("  The module: " + caution);
    // converter_form_song marks the converter's own layout; any other value is the number of the
    // tracker song the source follows.
    text += line(losses.form_song == converter_form_song
                     ? "  Form: the converter's music source"
                     : "  Form: song " + number(losses.form_song) + " as the tracker plays it");
    const std::vector<tracker_song>& songs = losses.songs.songs;
    text += line("  Songs in the module, as the tracker plays them: " + number(static_cast<long long>(songs.size())));
    for (std::size_t index = 0; index < songs.size(); ++index)
        text += line("    song " + number(static_cast<long long>(index)) + ": " + song_said(songs[index], heard.frames_per_second));
    // The back-to-back hint is given only when the converter's form meets two or more songs in the
    // module.
    if (losses.form_song == converter_form_song && songs.size() > 1)
        text += line("  The driver plays them back to back: Toneproof --as-played --song N --output FILE makes a copy "
                     "of one.");
    return text;
}

std::string song_section(const music_source& source, const song_play& play, const playback& heard,
                         const module_losses* losses)
{
    std::string text = line("The song");
    // With no positions, the loop position is left out.
    text += line("  Positions: " + number(source.song_length) +
                 (source.song_length > 0 ? ", looping to position " + number(source.loop_position) : ""));
    // Each block counts once, however often the script plays it, and labels are listed in order of
    // first play: a script of A, B, A, C lists A, B, C and counts 3.
    std::vector<bool> played(source.blocks.size(), false);
    std::string labels;
    for (int position = 0; position < source.song_length; ++position) {
        int block = source.script[static_cast<std::size_t>(position)].block;
        if (played[static_cast<std::size_t>(block)])
            continue;
        played[static_cast<std::size_t>(block)] = true;
        labels += (labels.empty() ? "" : ", ") + source.blocks[static_cast<std::size_t>(block)].label;
    }
    long long played_count = 0;
    for (bool is_played : played)
        played_count += is_played ? 1 : 0;
    text += line("  Patterns played: " + number(played_count) + (labels.empty() ? "" : " (" + labels + ")"));
    text += line("  One pass: " + plural(play.rows, "row", "rows") + ", " +
                 plural(play.pass_frames, "frame", "frames") + ", " + seconds(play.pass_frames, heard.frames_per_second) +
                 " at " + number(heard.frames_per_second) + " frames a second");
    // With --loops 2, frames_played adds the loop's frames twice to one pass.
    if (heard.loops > 0) {
        long long frames = frames_played(play, heard);
        text += line("  With " + plural(heard.loops, "loop", "loops") + ": " + plural(frames, "frame", "frames") +
                     ", " + seconds(frames, heard.frames_per_second));
    }
    if (losses != nullptr)
        text += module_song_lines(*losses, heard);
    return text;
}

void print_sizes_section(const music_source& source, const options& given)
{
    // The name column is as wide as the longest label, so every %8lld size ends in the same
    // column.
    std::size_t width = source.script_label.size();  // "script" at the shortest, longer than "total"
    for (const pattern_block& block : source.blocks)
        width = block.label.size() > width ? block.label.size() : width;
    auto size_line = [&](const std::string& name, long long bytes) {
        char text[64];
        std::snprintf(text, sizeof text, "%8lld", bytes);
        return line("  " + name + std::string(width - name.size(), ' ') + text);
    };
    print(line("Bytes, as the assembler lays them out"));
    print(size_line(source.script_label, script_size(source)));
    for (const pattern_block& block : source.blocks)
        print(size_line(block.label, block_size(block)));
    // The total line is held in text, not printed. It goes out with the --max-bytes line and the
    // first alike group, or with the never-played lines when no group exists.
    std::string text = size_line("total", total_size(source));
    if (given.max_bytes >= 0) {
        // Under the limit, -over is the spare: 1000 bytes under a limit of 1200 report 200 to
        // spare, and exactly at the limit reports 0 bytes.
        long long over = total_size(source) - given.max_bytes;
        text += line(over > 0 ? "  " + over_max_bytes(source, given.max_bytes)
                              : "  Within --max-bytes " + number(given.max_bytes) + ", " +
                                    plural(-over, "byte", "bytes") + " to spare.");
    }
    // Blocks alike, byte for byte and word for word: one would do for all.
    std::map<std::pair<std::vector<std::uint8_t>, std::string>, std::vector<std::size_t>> alike;
    // Blocks are keyed by their bytes and both envelope words together; each key keeps the indices
    // of its blocks in file order.
    for (std::size_t index = 0; index < source.blocks.size(); ++index) {
        const pattern_block& block = source.blocks[index];
        alike[{block.bytes, block.envelopes[0] + "," + block.envelopes[1]}].push_back(index);
    }
    for (std::size_t index = 0; index < source.blocks.size(); ++index) {
        const pattern_block& block = source.blocks[index];
        const std::vector<std::size_t>& group = alike[{block.bytes, block.envelopes[0] + "," + block.envelopes[1]}];
        // Each group is told once, at its first block, and groups of one are skipped. The saving
        // is (members - 1) times one block's size: three alike blocks of 40 bytes save 80.
        if (group.size() < 2 || group[0] != index)
            continue;
        std::string labels;
        for (std::size_t member : group)
            labels += (labels.empty() ? "" : ", ") + source.blocks[member].label;
        text += line("  Alike, bytes and envelope words: " + labels + "; one block for them would save " +
                     plural(static_cast<long long>(group.size() - 1) * block_size(block), "byte", "bytes") + ".");
        print(text);
        text.clear();
    }
    // Played blocks are taken only from the script's first songLength positions.
    std::vector<bool> played(source.blocks.size(), false);
    for (int position = 0; position < source.song_length; ++position)
        played[static_cast<std::size_t>(source.script[static_cast<std::size_t>(position)].block)] = true;
    for (std::size_t index = 0; index < source.blocks.size(); ++index)
        if (!played[index])
            text += line("  Never played: " + source.blocks[index].label + " (" +
                         plural(block_size(source.blocks[index]), "byte", "bytes") + ").");
    print(text);
}

std::string notes_section(const music_source& source)
{
    // Per-voice counts leave drums out; drums are counted by the name what_plays gives them, and
    // the map keeps those names sorted.
    long long notes[driver_voice_count] = {};
    std::map<std::string, long long> drums;
    long long empty_rows = 0;
    // One pass only: the walk stops at songLength and does not play the loop again.
    for (played_row at = first_played_row(source, 0, 0); at.position < source.song_length;
         next_played_row(source, at)) {
        const driver_row& row = row_played(source, at);
        empty_rows += row.note_count == 0 ? 1 : 0;
        for (int voice = 0; voice < row.note_count; ++voice) {
            if (is_drum(row.notes[voice]))
                ++drums[what_plays(row.notes[voice])];
            else
                ++notes[voice];
        }
    }
    std::string text = line("Notes");
    std::string voices;
    for (int voice = 0; voice < driver_voice_count; ++voice)
        voices += (voice == 0 ? "Voice 0: " : "; voice " + number(voice) + ": ") + plural(notes[voice], "note", "notes");
    text += line("  " + voices);
    std::string kinds;
    for (const auto& [name, count] : drums)
        kinds += (kinds.empty() ? "" : "; ") + name + " " + number(count);
    text += line("  Drums: " + (kinds.empty() ? std::string("none") : kinds));
    text += line("  Empty rows: " + number(empty_rows));
    return text;
}

std::string place_text(const place& at)
{
    std::string text = "position " + hex_number(at.position) + ", pattern " + hex_number(at.pattern) +
                       ", row " + hex_number(at.row);
    // A negative channel means the place has none, and the channel is left off.
    return at.channel < 0 ? text : text + ", channel " + number(at.channel);
}

// A heading with its count, then the first places, indented under it.
std::string loss_lines(const std::string& heading, const std::vector<place>& places, const std::string& indent)
{
    std::string text = line(indent + heading + ": " +
                            (places.empty() ? "none" : number(static_cast<long long>(places.size()))));
    // Only the first places_shown places are listed: 8 places show 5, then "and 3 more".
    for (std::size_t index = 0; index < places.size() && index < places_shown; ++index)
        text += line(indent + "  " + place_text(places[index]));
    if (places.size() > places_shown)
        text += line(indent + "  and " + number(static_cast<long long>(places.size() - places_shown)) + " more");
    return text;
}

// Instruments and effects are counted one by one under the kind's heading.
std::string losses_section(const module_losses& losses, const options& given)
{
    std::string text = line("What the driver does not get of " + given.module +
                            " (places: position, the module's pattern, row, channel)");
    // For each kind, the places of all its lists are joined. Instruments and effects show a total
    // line and then each list's own lines; the other kinds show one merged list.
    for (int kind = 0; kind < loss_kind_count; ++kind) {
        std::vector<place> all;
        std::string parts;
        for (const loss_list& list : losses.lists) {
            if (list.kind != kind)
                continue;
            all.insert(all.end(), list.places.begin(), list.places.end());
            parts += loss_lines(loss_name(list), list.places, "    ");
        }
        bool one_by_one = kind == loss_instrument || kind == loss_effect;
        if (one_by_one)
            text += line("  " + std::string(loss_kinds[kind].heading) + ": " +
                         (all.empty() ? "none" : number(static_cast<long long>(all.size())))) +
                    parts;
        else
            text += loss_lines(loss_kinds[kind].heading, all, "  ");
    }
    const pace& module_pace = losses.module_pace;
    // When the form follows a tracker song, the pace is the tracker's own and no factor is given.
    // With the converter's form, the factor is printed only when the module's pace is known.
    if (losses.form_song != converter_form_song)
        text += line("  Pace: follows the tracker (song " + number(losses.form_song) + " at " +
                     number(given.heard.frames_per_second) +
                     " frames a second); B, D, E6x, EEx and F are carried");
    else if (module_pace.known)
        text += line("  Pace: speed " + number(module_pace.speed) + " and tempo " + number(module_pace.tempo) +
                     " at position $00, row $00; the driver's first row lasts " +
                     plural(module_pace.first_speed_byte, "frame", "frames") + " at " +
                     number(given.heard.frames_per_second) + " frames a second: plays " +
                     pace_factor(module_pace, given.heard.frames_per_second) + " times as fast as the tracker");
    return text;
}

}  // namespace

std::string plural(long long count, const char* one, const char* many)
{
    return number(count) + " " + (count == 1 ? one : many);
}

std::string song_said(const tracker_song& played, int frames_per_second)
{
    // The length in seconds is the song's end_frame at the rate given.
    return plural(static_cast<long long>(played.entries.size()), "entry", "entries") + " from position " +
           hex_number(played.entries[0].position) + ", looping to entry " + number(played.loop_entry) + ", " +
           seconds(played.end_frame, frames_per_second);
}

std::string over_max_bytes(const music_source& source, long long max_bytes)
{
    return "Over --max-bytes " + number(max_bytes) + " by " +
           plural(total_size(source) - max_bytes, "byte", "bytes") + ".";
}

void print(const std::string& text)
{
    // errno is cleared first, so that a failing write leaves only its own error number behind.
    errno = 0;
    // ferror also catches a failure left by an earlier buffered write.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout))
        fail_printing(last_error_number());
}

void finish_printing()
{
    errno = 0;
    // fflush is where buffered output reaches its reader, so a closed pipe or a full disk may only
    // show here.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail_printing(last_error_number());
}

void write_proof(const music_source& source, const song_play& play, const options& given,
                 const module_losses* losses)
{
    print(line("Toneproof " TONEWRIGHT_VERSION ": " + source.path +
               (given.module.empty() ? "" : ", compared with " + given.module)));
    print(line("Positions, rows and voices count from 0."));
    // Each section after the heading lines starts with a blank line; the sizes section prints
    // itself.
    print("\n" + song_section(source, play, given.heard, losses));
    print("\n");
    print_sizes_section(source, given);
    print("\n" + notes_section(source));
    if (losses != nullptr)
        print("\n" + losses_section(*losses, given));
}

// The lines go out some tens of kilobytes at a time.
void write_events(const music_source& source)
{
    std::string text = "frame\tposition\tpattern\trow\tvoice\tbyte\tplays\n";
    // One pass, in play order. Each note byte of a row gives one line, and the row's start frame
    // and position are shared through numbers.
    for (played_row at = first_played_row(source, 0, 0); at.position < source.song_length;
         next_played_row(source, at)) {
        const pattern_block& block = source.blocks[static_cast<std::size_t>(at.block)];
        const driver_row& row = row_played(source, at);
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%lld\t%d\t", at.frame, at.position);
        for (int voice = 0; voice < row.note_count; ++voice) {
            char rest[32];
            std::snprintf(rest, sizeof rest, "\t%d\t%d\t%02X\t", at.row, voice, row.notes[voice]);
            text.append(numbers).append(block.label).append(rest).append(what_plays(row.notes[voice])) += '\n';
        }
        // Checked after each row: a piece goes out once it reaches printed_piece bytes, and the
        // rest, possibly empty, goes out at the end.
        if (text.size() >= printed_piece) {
            print(text);
            text.clear();
        }
    }
    print(text);
}

void write_sizes(const music_source& source)
{
    print("block\tbytes\n");
    print(source.script_label + "\t" + number(script_size(source)) + "\n");
    for (const pattern_block& block : source.blocks)
        print(block.label + "\t" + number(block_size(block)) + "\n");
    print("total\t" + number(total_size(source)) + "\n");
}

void write_places(const module_losses& losses)
{
    print("kind\tposition\tpattern\trow\tchannel\n");
    // Lines follow the order of losses.lists; a place without a channel leaves that column empty.
    for (const loss_list& list : losses.lists)
        for (const place& at : list.places)
            print(loss_name(list) + "\t" + number(at.position) + "\t" + number(at.pattern) + "\t" + number(at.row) +
                  "\t" + (at.channel < 0 ? std::string("") : number(at.channel)) + "\n");
}
