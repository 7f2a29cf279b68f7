#include "toneproof/game_copy.h"

#include "platform/file_system.h"
#include "platform/same_file.h"
#include "toneproof/module_comparison.h"
#include "toneproof/music_copy.h"
#include "toneproof/prefixed_copy.h"
#include "toneproof/refusal.h"
#include "toneproof/tracker_songs.h"
#include "toneproof/written_file.h"

#include <string_view>

namespace {

// The file's name without its folders.
std::string base_name(const std::string& path)
{
#ifdef _WIN32
    std::size_t folder_end = path.find_last_of("/\\:");
#else
    std::size_t folder_end = path.rfind('/');
#endif
    return folder_end == std::string::npos ? path : path.substr(folder_end + 1);
}

std::string plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The song chosen, as the tracker plays it, from the music source holding
// the converter's bytes for the module.
music_copy copy_as_played(const music_source& source, const options& given, std::string& what)
{
    read_module_of(given.module);
    check_same_bytes(source, given.module);
    tracker_songs songs = find_tracker_songs(given.heard.frames_per_second, given.module);
    std::string song_named = "--song " + std::to_string(given.song_number);
    if (static_cast<std::size_t>(given.song_number) >= songs.songs.size())
        refuse(exit_refused, given.module, 0,
               song_named + ", but the module holds " + plural(songs.songs.size(), "song", "songs"));
    const tracker_song& played = songs.songs[static_cast<std::size_t>(given.song_number)];
    if (played.entries.size() > most_script_entries)
        refuse(exit_refused, given.module, 0,
               "song " + std::to_string(given.song_number) + " plays " +
                   plural(played.entries.size(), "entry", "entries") + " as the tracker plays it, more than the " + std::to_string(most_script_entries) +
                   " a script may hold");
    what = "song " + std::to_string(given.song_number) + " of " + base_name(given.module) +
           " as the tracker plays it at " + std::to_string(given.heard.frames_per_second) + " frames a second";
    return as_played_copy(copy_of_source(source), played);
}

std::string with_prefix(const std::string& text, const options& given)
{
    music_source plain = parse_music_source(text, given.copy);
    std::string prefixed;
    for (std::string_view piece : prefixed_pieces(plain, given.prefix))
        prefixed += piece;
    return prefixed;
}

// The copy as written, read back, sounds as the song it was made from.
bool sounds_as(const std::string& path, const music_copy& heard)
{
    try {
        return !compare_sound(copy_of_source(read_music_source(path)), heard).found;
    } catch (const refusal&) {
        return false;
    }
}

}  // namespace

void write_game_copy(const music_source& source, const options& given)
{
    if (same_file(given.copy.c_str(), source.path.c_str()))
        refuse(exit_refused, given.copy, 0, "the copy would overwrite the music source itself; name another file");
    if (given.as_played && same_file(given.copy.c_str(), given.module.c_str()))
        refuse(exit_refused, given.copy, 0, "the copy would overwrite the module itself; name another file");
    std::string what = base_name(source.path);
    music_copy copy = given.as_played ? copy_as_played(source, given, what) : copy_of_source(source);
    music_copy heard = copy;
    if (given.pack) {
        pack_copy(copy);
        what += ", packed";
    }
    name_blocks(copy);
    std::string text = copy_text(copy, what);
    if (!given.prefix.empty())
        text = with_prefix(text, given);
    written_file file = create_written_file(given.copy);
    write_bytes(file, text.data(), text.size());
    finish_written_file(file);
    if (!sounds_as(given.copy, heard)) {
        remove_regular_file(given.copy.c_str());
        refuse(exit_refused, given.copy, 0, "read back, the copy does not sound as the song it was made from; removed");
    }
}
