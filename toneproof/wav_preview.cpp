#include "toneproof/wav_preview.h"

#include "toneproof/refusal.h"
#include "toneproof/written_file.h"
#include "tracker/row_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A note's pitch is equal-tempered from the converter's C-4 (a tracker's C-2,
// period 428) at 261.63 Hz: 261.63 * 2^((n - 36) / 12) Hz for note index n.
// The phase a sample adds, 2^32 * Hz / 44100 rounded, for the note bytes $00
// (C-3, index 24) to $3B (H-7, index 83).
const std::uint32_t note_steps[highest_note_byte + 1] = {
    12740275u,  13497852u,  14300476u,  15150826u,  16051741u,  17006227u,  //
    18017470u,  19088845u,  20223927u,  21426504u,  22700590u,  24050437u,  // C-3 to H-3
    25480551u,  26995703u,  28600951u,  30301652u,  32103482u,  34012455u,  //
    36034941u,  38177690u,  40447853u,  42853008u,  45401180u,  48100875u,  // C-4 to H-4
    50961102u,  53991407u,  57201903u,  60603305u,  64206965u,  68024910u,  //
    72069881u,  76355379u,  80895707u,  85706016u,  90802360u,  96201750u,  // C-5 to H-5
    101922204u, 107982813u, 114403805u, 121206610u, 128413930u, 136049819u, //
    144139763u, 152710759u, 161791413u, 171412031u, 181604721u, 192403500u, // C-6 to H-6
    203844407u, 215965626u, 228807611u, 242413219u, 256827859u, 272099639u, //
    288279525u, 305421518u, 323582826u, 342824062u, 363209442u, 384806999u, // C-7 to H-7
};

// A drum is noise: each kind holds a noise value for some samples (the more,
// the lower it sounds) and dies away at its own rate.
struct drum_sound {
    int hold;
    int decay_shift;
};

// The drums of instruments 1 to 3, in the order of their values (drum_values).
const drum_sound drum_sounds[drum_count] = {
    {24, 11},  // bass drum: low and long
    {1, 9},    // hihat drum: high and short
    {3, 10},   // snare drum
};
constexpr drum_sound other_drum = {6, 10};
constexpr std::size_t drum_kinds = drum_count + 1;  // the last: any other drum

constexpr int note_decay_shift = 13;  // a note falls to a third in about 0.19 s
constexpr std::uint32_t full_level = 1u << 24;
constexpr int level_to_amplitude = 9;  // full_level >> 9: 15 bits
constexpr std::int32_t voice_peak = 10000;  // three voices at full level reach 30000: no clipping
constexpr std::uint32_t noise_seed = 0x4001;
constexpr long long largest_wav = 1LL << 31;

// A struck voice's loudness, sample by sample, until it has died away: it
// starts at full level and each sample loses level >> decay_shift, and 1 more
// so that it reaches 0.
std::vector<std::int16_t> decaying_amplitudes(int decay_shift)
{
    std::vector<std::int16_t> amplitudes;
    for (std::uint32_t level = full_level; level > 0; level -= (level >> decay_shift) + 1)
        amplitudes.push_back(static_cast<std::int16_t>((voice_peak * (level >> level_to_amplitude)) >> 15));
    return amplitudes;
}

// A drum's samples: the noise of a 15-bit shift register, which moves on
// every hold samples, high or low at the drum's decaying loudness.
std::vector<std::int16_t> drum_samples(const drum_sound& drum)
{
    std::vector<std::int16_t> samples = decaying_amplitudes(drum.decay_shift);
    std::uint32_t noise_bits = noise_seed;
    int held = 0;
    for (std::int16_t& sample : samples) {
        if (++held >= drum.hold) {
            held = 0;
            std::uint32_t feedback = (noise_bits ^ (noise_bits >> 1)) & 1u;
            noise_bits = (noise_bits >> 1) | (feedback << 14);
        }
        if ((noise_bits & 1u) == 0)
            sample = static_cast<std::int16_t>(-sample);
    }
    return samples;
}

// What a strike sounds, made on the first strike: the note's loudness, or
// the samples of each drum kind.
struct strike_sounds {
    std::vector<std::int16_t> note;
    std::vector<std::int16_t> drums[drum_kinds];
};

const strike_sounds& made_strike_sounds()
{
    static strike_sounds sounds;
    if (sounds.note.empty()) {
        sounds.note = decaying_amplitudes(note_decay_shift);
        for (std::size_t kind = 0; kind < drum_kinds; ++kind)
            sounds.drums[kind] = drum_samples(kind + 1 < drum_kinds ? drum_sounds[kind] : other_drum);
    }
    return sounds;
}

void strike(synth_voice& voice, std::uint8_t byte)
{
    const strike_sounds& sounds = made_strike_sounds();
    voice.phase = 0;
    voice.played = 0;
    voice.noise = is_drum(byte);
    const std::vector<std::int16_t>* sound = &sounds.note;
    if (voice.noise) {
        std::size_t kind = drum_kinds - 1;
        for (std::size_t known = 0; known + 1 < drum_kinds; ++known)
            if (drum_values[known] == (byte & note_bits))
                kind = known;
        sound = &sounds.drums[kind];
    } else {
        voice.step = note_steps[byte & note_bits];
    }
    voice.sound = sound->data();
    voice.sound_length = sound->size();
}

// Adds count samples of the voice to the mix: a note's square wave (high
// while the phase's top bit is set) at its loudness, or the drum's samples.
// Three voices at full level reach 30000, so the sums stay 16-bit.
void add_voice(synth_voice& voice, std::int16_t* mix, std::size_t count)
{
    if (voice.played >= voice.sound_length)
        return;
    if (count > voice.sound_length - voice.played)
        count = voice.sound_length - voice.played;
    const std::int16_t* sound = voice.sound + voice.played;
    if (voice.noise) {
        for (std::size_t index = 0; index < count; ++index)
            mix[index] = static_cast<std::int16_t>(mix[index] + sound[index]);
    } else {
        std::uint32_t phase = voice.phase;
        for (std::size_t index = 0; index < count; ++index) {
            phase += voice.step;
            std::int32_t amplitude = sound[index];
            mix[index] = static_cast<std::int16_t>(mix[index] + ((phase & 0x80000000u) ? amplitude : -amplitude));
        }
        voice.phase = phase;
    }
    voice.played += count;
}

// Takes the next row of the song, through its loops; false after the last.
// A loop starts again at the loop position, its frames after the last row's.
bool take_next_row(synth& playing)
{
    const music_source& source = *playing.source;
    if (playing.next.position == source.song_length) {
        if (playing.loops_left == 0 || playing.play->loop_frames == 0)
            return false;
        --playing.loops_left;
        playing.next = first_played_row(source, source.loop_position, playing.next.frame);
    }
    playing.pending = playing.next;
    next_played_row(source, playing.next);
    return true;
}

void put_little_endian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        at[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

}  // namespace

long long sample_of_frame(long long frame, int frames_per_second)
{
    return frame * sample_rate / frames_per_second;
}

long long song_samples(const song_play& play, const playback& heard)
{
    return sample_of_frame(frames_played(play, heard), heard.frames_per_second);
}

synth start_synth(const music_source& source, const song_play& play, const playback& heard)
{
    synth playing{};
    playing.source = &source;
    playing.play = &play;
    playing.frames_per_second = heard.frames_per_second;
    playing.loops_left = heard.loops;
    playing.end_sample = song_samples(play, heard);
    playing.next = first_played_row(source, 0, 0);
    playing.has_pending = take_next_row(playing);
    return playing;
}

std::size_t render(synth& playing, std::int16_t* buffer, std::size_t room)
{
    std::size_t rendered = 0;
    while (rendered < room && playing.sample < playing.end_sample) {
        while (playing.has_pending &&
               sample_of_frame(playing.pending.frame, playing.frames_per_second) == playing.sample) {
            const driver_row& row = row_played(*playing.source, playing.pending);
            for (int note = 0; note < row.note_count; ++note)
                strike(playing.voices[note], row.notes[note]);
            playing.has_pending = take_next_row(playing);
        }
        long long until = playing.end_sample;
        if (playing.has_pending)
            until = sample_of_frame(playing.pending.frame, playing.frames_per_second);
        std::size_t count = static_cast<std::size_t>(until - playing.sample);
        if (count > room - rendered)
            count = room - rendered;
        std::fill(buffer + rendered, buffer + rendered + count, std::int16_t{0});
        for (synth_voice& voice : playing.voices)
            add_voice(voice, buffer + rendered, count);
        rendered += count;
        playing.sample += static_cast<long long>(count);
    }
    return rendered;
}

//   offset  bytes  content
//   0       4      "RIFF"
//   4       4      36 + data bytes
//   8       8      "WAVEfmt "
//   16      4      16, the format's bytes
//   20      2      1, PCM
//   22      2      1 channel
//   24      4      44100 samples a second
//   28      4      88200 bytes a second
//   32      2      2 bytes a sample
//   34      2      16 bits a sample
//   36      4      "data"
//   40      4      data bytes
void wav_header(std::uint8_t header[wav_header_bytes], long long samples)
{
    std::uint32_t data_bytes = static_cast<std::uint32_t>(samples * 2);
    std::memcpy(header, "RIFF", 4);
    put_little_endian(header + 4, 36 + data_bytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put_little_endian(header + 16, 16, 4);
    put_little_endian(header + 20, 1, 2);
    put_little_endian(header + 22, 1, 2);
    put_little_endian(header + 24, sample_rate, 4);
    put_little_endian(header + 28, sample_rate * 2, 4);
    put_little_endian(header + 32, 2, 2);
    put_little_endian(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    put_little_endian(header + 40, data_bytes, 4);
}

void check_wav_size(const song_play& play, const playback& heard, const std::string& path)
{
    long long samples = song_samples(play, heard);
    if (wav_header_bytes + 2 * samples > largest_wav)
        refuse(exit_refused, path, 0,
               "the preview would pass 2 GiB (" + std::to_string(samples / sample_rate) +
                   " seconds); fewer --loops or more --frames-per-second make it shorter");
}

void write_wav(const music_source& source, const song_play& play, const playback& heard, const std::string& path)
{
    long long samples = song_samples(play, heard);
    written_file file = create_written_file(path);
    std::uint8_t header[wav_header_bytes];
    wav_header(header, samples);
    write_bytes(file, header, sizeof header);
    synth playing = start_synth(source, play, heard);
    constexpr std::size_t chunk_samples = 65536;
    static std::int16_t chunk[chunk_samples];
    static std::uint8_t bytes[2 * chunk_samples];
    for (std::size_t count; !file.failed && (count = render(playing, chunk, chunk_samples)) > 0;) {
        for (std::size_t index = 0; index < count; ++index)
            put_little_endian(bytes + 2 * index, static_cast<std::uint16_t>(chunk[index]), 2);
        write_bytes(file, bytes, 2 * count);
    }
    finish_written_file(file);
}
