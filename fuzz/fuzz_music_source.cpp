// Any bytes as a music source: Toneproof's reader either refuses them, with
// status 2 and a line the text has, or reads them into a song that plays.
// A song it reads must read again the same once every symbol it defines has
// a prefix: the same blocks with the same bytes and sizes, the same play.
// A crash, a hang, a memory error or undefined behaviour is a finding.

#include "fuzz/fuzz_support.h"
#include "toneproof/music_source.h"
#include "toneproof/prefixed_copy.h"
#include "toneproof/refusal.h"
#include "toneproof/song_play.h"
#include "toneproof/wav_preview.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t samples_tried = 4096;

int lines_of(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void check_read_again(const music_source& source)
{
    const std::string prefix = "p_";
    std::string copy;
    for (std::string_view piece : prefixed_pieces(source, prefix))
        copy += piece;
    music_source again = parse_music_source(copy, source.path);
    require(again.blocks.size() == source.blocks.size() && total_size(again) == total_size(source));
    for (std::size_t index = 0; index < source.blocks.size(); ++index)
        require(again.blocks[index].label == "p_" + source.blocks[index].label &&
                again.blocks[index].bytes == source.blocks[index].bytes);
    song_play play = play_song(source), prefixed_play = play_song(again);
    require(play.rows == prefixed_play.rows && play.pass_frames == prefixed_play.pass_frames &&
            play.loop_frames == prefixed_play.loop_frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        music_source source = parse_music_source(text, "fuzz.asm");
        song_play play = play_song(source);
        require(play.pass_frames >= 0 && play.loop_frames <= play.pass_frames);
        check_read_again(source);
        synth playing = start_synth(source, play, playback{50, 1});
        static std::int16_t samples[samples_tried];
        render(playing, samples, samples_tried);
    } catch (const refusal& refused) {
        require(refused.status == exit_refused && refused.line >= 0 && refused.line <= lines_of(text));
    }
    return 0;
}
