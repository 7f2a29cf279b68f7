/*
 * Writes the copy of a song that the game needs. write_game_copy refuses a target that names the
 * source or the module, then builds the copy: either straight from the source, or, after checking
 * that the source holds the converter's bytes for the module, as the tracker plays a chosen song.
 * It then optionally packs the copy, names its blocks, checks that no dropped name is still used,
 * renders the text (prefixed if asked), and reads that text back against the unpacked copy. The
 * file is created only after every one of these checks has run.
 */
#include "toneproof/game_copy.h"

#include "platform/same_file.h"
#include "toneproof/module_comparison.h"
#include "toneproof/music_copy.h"
#include "toneproof/prefixed_copy.h"
#include "toneproof/proof_writer.h"
#include "toneproof/refusal.h"
#include "toneproof/tracker_songs.h"
#include "toneproof/written_file.h"

#include <set>
#include <string_view>
#include <vector>

namespace {

// The file's name without its folders.
std::string base_name(const std::string& path)
{
#ifdef _WIN32
    // On Windows a backslash or a drive colon also ends the folders, so "C:demo.mod" gives
    // "demo.mod".
    std::size_t folder_end = path.find_last_of("/\\:");
#else
    std::size_t folder_end = path.rfind('/');
#endif
    // A path with no separator is already a bare name and is returned whole.
    return folder_end == std::string::npos ? path : path.substr(folder_end + 1);
}

// The song chosen, as the tracker plays it, from the music source holding
// the converter's bytes for the module.
music_copy copy_as_played(const music_source& source, const options& given, std::string& what)
{
    // Reading the module fills the global song that check_same_bytes and find_tracker_songs then
    // read, so it must come first.
    read_module_of(given.module);
    check_same_bytes(source, given.module);
    tracker_songs songs = find_tracker_songs(given.heard.frames_per_second, given.module);
    long long song_count = static_cast<long long>(songs.songs.size());
    // Song numbers count from 0: with 2 songs, --song 2 is refused.
    if (given.song_number >= song_count)
        refuse(exit_refused, given.module, 0,
               "--song " + std::to_string(given.song_number) + ", but the module holds " +
                   plural(song_count, "song", "songs"));
    const tracker_song& played = songs.songs[static_cast<std::size_t>(given.song_number)];
    long long entries = static_cast<long long>(played.entries.size());
    if (entries > most_script_entries)
        refuse(exit_refused, given.module, 0,
               "song " + std::to_string(given.song_number) + " plays " + plural(entries, "entry", "entries") +
                   " as the tracker plays it, more than the " + std::to_string(most_script_entries) +
                   " a script may hold");
    what = "song " + std::to_string(given.song_number) + " of " + base_name(given.module) +
           " as the tracker plays it at " + std::to_string(given.heard.frames_per_second) + " frames a second";
    // The copy starts from the source's own copy and is reordered to follow the entries of the
    // played song.
    return as_played_copy(copy_of_source(source), played);
}

std::string with_prefix(const std::string& text, const options& given)
{
    // The text is parsed under the copy's path, which is the name used in any refusal.
    music_source plain = parse_music_source(text, given.copy);
    std::string prefixed;
    for (std::string_view piece : prefixed_pieces(plain, given.prefix))
        prefixed += piece;
    return prefixed;
}

// The copy keeps the song's equates and blocks only: a name the music
// source defines otherwise (an equate an envelope word names, say) would be
// undefined in it, and the copy would not assemble.
void check_names_kept(const music_source& source, const music_copy& copy)
{
    // Names the music source itself defines, taken from their offset and length in the source
    // text.
    std::set<std::string> defined_before;
    for (const name_place& name : source.names)
        if (name.defined_here)
            defined_before.insert(source.text.substr(name.offset, name.length));
    std::set<std::string> kept;
    for (const copy_block& block : copy.blocks)
        kept.insert(block.label);
    std::vector<std::string> used;
    for (const copy_block& block : copy.blocks)
        used.insert(used.end(), block.envelopes, block.envelopes + 2);
    for (const copy_entry& entry : copy.script)
        used.insert(used.end(), entry.words, entry.words + 2);
    for (const std::string& name : used)
        if (defined_before.count(name) != 0 && kept.count(name) == 0)
            refuse(exit_refused, source.path, 0,
                   "the copy would use " + name + ", which the music source defines and the copy would not: "
                   "write its value in its place");
}

}  // namespace

void check_copy_sounds(const std::string& text, const music_copy& heard, const std::string& path)
{
    // found is set when the read-back copy and the heard song first differ.
    if (compare_sound(copy_of_source(parse_music_source(text, path)), heard).found)
        refuse(exit_refused, path, 0, "read back, the copy does not sound as the song it was made from");
}

void write_game_copy(const music_source& source, const options& given)
{
    if (same_file(given.copy.c_str(), source.path.c_str()))
        refuse(exit_refused, given.copy, 0, "the copy would overwrite the music source itself; name another file");
    if (given.as_played && same_file(given.copy.c_str(), given.module.c_str()))
        refuse(exit_refused, given.copy, 0, "the copy would overwrite the module itself; name another file");
    std::string what = base_name(source.path);
    music_copy copy = given.as_played ? copy_as_played(source, given, what) : copy_of_source(source);
    // Taken before packing, so the check compares the packed, named and prefixed text against the
    // unpacked song.
    music_copy heard = copy;
    if (given.pack) {
        pack_copy(copy);
        what += ", packed";
    }
    // Blocks are named after packing, since packing changes which blocks remain.
    name_blocks(copy);
    check_names_kept(source, copy);
    std::string text = copy_text(copy, what);
    // The prefix is applied before the read-back, so the renamed text is what gets checked.
    if (!given.prefix.empty())
        text = with_prefix(text, given);
    check_copy_sounds(text, heard, given.copy);
    written_file file = create_written_file(given.copy);
    write_bytes(file, text.data(), text.size());
    finish_written_file(file);
}
