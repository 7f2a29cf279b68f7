// The preview's samples, rendered in memory: as many as the frames and the
// frame rate give, silence until the first note, a note's square wave at its
// pitch, a drum's noise, the same samples however the buffer is cut, and the
// header's sizes up to the largest file.

#include "tests/toneproof/source_in_memory.h"
#include "toneproof/song_play.h"
#include "toneproof/wav_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

using namespace source_in_memory;

// The song's samples, rendered chunk samples at a time, and nothing more after them.
std::vector<std::int16_t> samples_of(const std::string& text, const playback& heard, std::size_t chunk)
{
    const music_source source = source_of(text);
    const song_play play = play_song(source);
    synth playing = start_synth(source, play, heard);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(song_samples(play, heard)) + chunk);
    std::size_t total = 0;
    for (std::size_t count; (count = render(playing, samples.data() + total, chunk)) > 0;) {
        EXPECT_LE(count, chunk);
        total += count;
        if (total + chunk > samples.size())
            break;
    }
    EXPECT_EQ(render(playing, samples.data(), 1), 0u);
    samples.resize(total);
    return samples;
}

// Where the sign changes, from the start.
std::vector<std::size_t> sign_changes(const std::vector<std::int16_t>& samples, std::size_t end)
{
    std::vector<std::size_t> changes;
    for (std::size_t at = 1; at < end; ++at)
        if ((samples[at - 1] < 0) != (samples[at] < 0))
            changes.push_back(at);
    return changes;
}

// Frame k starts at sample floor(k * 44100 / rate); a loop adds its frames.
TEST(ToneproofWavRender, TheSongHoldsTheSamplesOfItsFrames)
{
    struct length {
        song_play play;  // rows, frames of a pass, frames of a loop
        playback heard;
        long long samples;
    };
    const length cases[] = {{{1, 1, 1}, {1000, 0}, 44}, {{5, 25, 10}, {60, 2}, 33075}, {{5, 25, 0}, {7, 99}, 157500}};
    for (const length& test : cases)
        EXPECT_EQ(song_samples(test.play, test.heard), test.samples) << test.samples;
    EXPECT_EQ(sample_of_frame(65536LL * 64 * 100, 1), 65536LL * 64 * 100 * 44100);
}

// Silence until the first note; then a square wave that starts low and
// changes sign every half period, 44100 / 2 / Hz samples rounded either way;
// struck again, it starts low and loud again.
TEST(ToneproofWavRender, ANoteIsASquareWaveAtItsPitch)
{
    struct note {
        const char* byte;
        double hertz;
    };
    const note cases[] = {{"$01", 138.59}, {"$0C", 261.63}, {"$15", 440.0}, {"$3B", 3951.07}};
    for (const note& test : cases) {
        const std::vector<std::int16_t> samples =
            samples_of(hand_written("\tFCB\t$00, 1, " + std::string(test.byte) + ", 5, " + test.byte + ", 5\n"), {}, 5);
        const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t at) { return at != 0; });
        ASSERT_EQ(first - samples.begin(), 882) << test.byte;
        EXPECT_LT(*first, 0) << test.byte;
        const std::vector<std::int16_t> note(first, first + 5 * 882 + 1);
        const double half_period = 44100 / 2 / test.hertz;
        std::size_t earlier = 0;
        for (std::size_t change : sign_changes(note, 5 * 882)) {
            EXPECT_GE(change - earlier, static_cast<std::size_t>(half_period) - (earlier == 0 ? 1 : 0)) << test.byte;
            EXPECT_LE(change - earlier, static_cast<std::size_t>(half_period) + 1) << test.byte;
            earlier = change;
        }
        EXPECT_LT(note[5 * 882], 0) << test.byte;
        EXPECT_GT(-note[5 * 882], std::abs(note[5 * 882 - 1])) << test.byte;
    }
}

// A drum is noise: its sign changes at uneven intervals, the more often the
// higher the drum; any other drum value sounds too.
TEST(ToneproofWavRender, ADrumIsNoise)
{
    const std::uint8_t bytes[] = {0x41, 0x6F, 0x7F, 0x45};  // hihat, snare, bass, another
    std::size_t changes[std::size(bytes)];
    for (std::size_t drum = 0; drum < std::size(bytes); ++drum) {
        const std::string byte = std::to_string(bytes[drum]);
        const std::vector<std::int16_t> samples = samples_of(hand_written("\tFCB\t" + byte + ", 5\n"), {}, 44100);
        const std::vector<std::size_t> at = sign_changes(samples, 2000);
        std::vector<std::size_t> intervals;
        for (std::size_t index = 1; index < at.size(); ++index)
            intervals.push_back(at[index] - at[index - 1]);
        std::sort(intervals.begin(), intervals.end());
        ASSERT_GT(intervals.size(), 10u) << byte;
        EXPECT_GT(std::unique(intervals.begin(), intervals.end()) - intervals.begin(), 2) << byte;
        changes[drum] = at.size();
    }
    EXPECT_GT(changes[0], changes[1]);
    EXPECT_GT(changes[1], changes[2]);
}

// Three voices, drums, rows of several speeds at a rate whose frames are no
// whole number of samples, and a loop: cut anyhow, the same samples.
TEST(ToneproofWavRender, AnyChunkSizeGivesTheSameSamples)
{
    const std::string song =
        song_text(1, {"a", "b", "a"}, {{"a", "$8C, $95, $2F, 3, $00, 1, $C1, $3B, 2"}, {"b", "$7F, 7, $05, 1"}});
    const playback heard{60, 3};
    const std::vector<std::int16_t> whole = samples_of(song, heard, 1 << 20);
    ASSERT_EQ(whole.size(), 45570u);  // 20 frames, then three loops of 14: 735 samples each
    const std::size_t chunks[] = {1, 7, 735, 736, 4096};
    for (std::size_t chunk : chunks)
        EXPECT_EQ(samples_of(song, heard, chunk), whole) << chunk;
}

// A loop, at a rate of whole samples a frame, sounds as the first pass from
// its position on: each block's first row strikes every voice the song uses.
TEST(ToneproofWavRender, ALoopSoundsAsTheFirstPassFromItsPosition)
{
    const std::vector<block_text> blocks = {{"a", "$8C, $15, 3, $00, 2"}, {"b", "$C1, $0C, 4"}};
    const std::size_t frame = 882;
    for (int loop_position : {0, 1}) {
        const std::size_t loop_start = loop_position == 0 ? 0 : 5 * frame;
        const std::size_t pass = 9 * frame;
        const std::vector<std::int16_t> samples =
            samples_of(song_text(loop_position, {"a", "b"}, blocks), {50, 1}, 4096);
        ASSERT_EQ(samples.size(), pass + pass - loop_start) << loop_position;
        EXPECT_TRUE(std::equal(samples.begin() + static_cast<std::ptrdiff_t>(pass), samples.end(),
                               samples.begin() + static_cast<std::ptrdiff_t>(loop_start)))
            << loop_position;
    }
}

std::uint32_t little_endian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int index = count - 1; index >= 0; --index)
        value = (value << 8) | bytes[index];
    return value;
}

// The sizes, little-endian on every machine, up to the largest preview: 2 GiB.
TEST(ToneproofWavRender, TheHeaderSaysTheSizes)
{
    for (long long samples : {0LL, 22050LL, ((1LL << 31) - wav_header_bytes) / 2}) {
        std::uint8_t header[wav_header_bytes];
        wav_header(header, samples);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 16).substr(8), "WAVEfmt ");
        EXPECT_EQ(little_endian(header + 4, 4), 36 + 2 * samples) << samples;
        EXPECT_EQ(little_endian(header + 40, 4), 2 * samples) << samples;
        EXPECT_EQ(little_endian(header + 24, 4), 44100u);
    }
}

}  // namespace
