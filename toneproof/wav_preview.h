#pragma once
// What the data plays, as a WAV file: PCM, 16-bit, mono, 44,100 samples a
// second, little-endian on every machine. Three square-wave voices and a
// noise source for the drums, each note with a short decay so repeated notes
// are heard. Integer arithmetic only: the same bytes on every machine.
//
// Frame k starts at sample floor(k * 44100 / frames per second), so the song
// holds floor(frames * 44100 / frames per second) samples.

#include "toneproof/music_source.h"
#include "toneproof/song_play.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int sample_rate = 44100;
constexpr int wav_header_bytes = 44;

long long sample_of_frame(long long frame, int frames_per_second);

// One voice of the driver. A strike sounds the same every time but for a
// note's pitch: a square wave under a loudness that decays from the strike,
// or a drum's noise. So each voice reads the sound of its last strike from a
// table made once (see strike_sound), a sample further each sample.
struct synth_voice {
    const std::int16_t* sound;  // from the strike: a note's loudness, a drum's samples; null when silent
    std::size_t sound_length;   // the samples until it has died away
    std::size_t played;         // samples since the strike
    bool noise;
    std::uint32_t phase;
    std::uint32_t step;         // phase added a sample: the pitch
};

// The song being played: where it stands and what each voice sounds.
struct synth {
    const music_source* source;
    const song_play* play;
    int frames_per_second;
    int loops_left;
    played_row next;            // the row after the pending one in this pass, its frame counted from the song's start
    bool has_pending;
    played_row pending;         // the next row to strike
    long long sample;           // the next sample to render
    long long end_sample;
    synth_voice voices[driver_voice_count];
};

synth start_synth(const music_source& source, const song_play& play, const playback& heard);

// Renders up to room samples into the buffer; the number rendered, 0 at the end.
std::size_t render(synth& playing, std::int16_t* buffer, std::size_t room);

long long song_samples(const song_play& play, const playback& heard);

// The 44 bytes before the samples.
void wav_header(std::uint8_t header[wav_header_bytes], long long samples);

// A file that would pass 2 GiB is refused (status 2). A run checks it
// before it prints anything, so that a refused preview leaves no proof half
// made either.
void check_wav_size(const song_play& play, const playback& heard, const std::string& path);

// The whole file, of a size check_wav_size has taken; a failed write removes it.
void write_wav(const music_source& source, const song_play& play, const playback& heard, const std::string& path);
