// Any bytes as a module: the module reader either refuses them or reads a
// song model, and then the songs as the tracker plays them are worked out
// at 50 and at 60 frames a second. Every song must start each row at least
// a frame after the one before and end after its last; its copy, written
// as a music source and read back, and that copy packed, must sound as the
// song: the same note bytes at the same frames, the same end and loop. A
// refusal must have status 2. A crash, a hang, a memory error or undefined
// behaviour is a finding.

#include "fuzz/fuzz_support.h"
#include "toneproof/module_comparison.h"
#include "toneproof/music_copy.h"
#include "toneproof/refusal.h"
#include "toneproof/tracker_songs.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string module_path;
constexpr int frame_rates[] = {50, 60};

void check_frames(const tracker_song& played)
{
    long long last = -1;
    require(!played.entries.empty() && played.loop_entry >= 0 &&
            played.loop_entry < static_cast<int>(played.entries.size()));
    for (const tracker_entry& entry : played.entries) {
        require(!entry.rows.empty() && entry.rows.size() <= most_rows_in_entry);
        for (const tracker_row& at : entry.rows) {
            require(at.frame > last);
            last = at.frame;
        }
    }
    require(played.end_frame > last);
}

void check_copy_reads_back(const music_copy& heard)
{
    music_copy copy = heard;
    name_blocks(copy);
    music_source read = parse_music_source(copy_text(copy, "fuzz"), "fuzz.asm");
    require(!compare_sound(copy_of_source(read), heard).found);
    pack_copy(copy);
    name_blocks(copy);
    read = parse_music_source(copy_text(copy, "fuzz, packed"), "fuzz.asm");
    require(!compare_sound(copy_of_source(read), heard).found);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    module_path = make_work_file("fuzz_tracker_songs", "song.mod");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* module = std::fopen(module_path.c_str(), "wb");
    require(module != nullptr && std::fwrite(data, 1, size, module) == size && std::fclose(module) == 0);
    try {
        read_module_of(module_path);
        music_copy form = converter_form();
        for (int frames_per_second : frame_rates) {
            tracker_songs songs = find_tracker_songs(frames_per_second, module_path);
            for (const tracker_song& played : songs.songs) {
                check_frames(played);
                check_copy_reads_back(as_played_copy(form, played));
            }
        }
    } catch (const refusal& refused) {
        require(refused.status == exit_refused);
    }
    return 0;
}
