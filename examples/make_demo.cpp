// Writes the demo tune, examples/demo.mod: four patterns played out of
// order, one of them twice, a lead and a bass line, drums on instruments 1 to
// 3, one bass note below C-3 and a position jump back to the second position.
//
//   make_demo <path of the module to write>

#include "module_builder.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace mb = module_builder;

namespace {

constexpr int bass_drum = 1, hihat = 2, snare = 3, lead = 4, bass = 5;
constexpr int rest = -1;

// Note indexes: 24 is C-3, 36 C-4, 48 C-5.
constexpr int C3 = 24, D3 = 26, E3 = 28, F3 = 29, G3 = 31, A3 = 33;
constexpr int C4 = 36, D4 = 38, E4 = 40, F4 = 41, G4 = 43, A4 = 45, H4 = 47, C5 = 48;
constexpr int A2 = 21;  // below C-3: the converter warns about it

// One note every four rows: sixteen steps a pattern.
using line = int[16];

const line melodies[4] = {
    {C4, rest, E4, G4, C5, rest, G4, E4, F4, rest, A4, F4, G4, rest, rest, rest},
    {E4, rest, D4, C4, D4, rest, E4, G4, A4, G4, E4, D4, C4, rest, rest, rest},
    {G4, A4, H4, C5, H4, A4, G4, rest, F4, G4, A4, G4, F4, E4, D4, rest},
    {C5, rest, G4, rest, E4, rest, D4, rest, C4, rest, rest, rest, C4, rest, rest, rest},
};

const line basslines[4] = {
    {C3, rest, C3, rest, F3, rest, F3, rest, G3, rest, G3, rest, C3, rest, rest, rest},
    {A3, rest, A3, rest, F3, rest, F3, rest, G3, rest, G3, rest, C3, rest, E3, rest},
    {E3, rest, E3, rest, D3, rest, D3, rest, F3, rest, F3, rest, G3, rest, G3, rest},
    {F3, rest, G3, rest, A2, rest, rest, rest, C3, rest, rest, rest, C3, rest, rest, rest},
};

// Drums on the third channel: bass drum, hihat and snare by step.
const int drums[16] = {bass_drum, hihat, snare, hihat, bass_drum, hihat, snare, hihat,
                       bass_drum, hihat, snare, hihat, bass_drum, bass_drum, snare, snare};

constexpr int step_rows = 4;
constexpr double pi = 3.14159265358979323846;

void put_note(mb::module& song, int pattern, int step, int channel, int instrument, int note)
{
    if (note != rest)
        mb::set_cell(song, pattern, step * step_rows, channel, {instrument, mb::period_of(note), 0, 0});
}

void compose_pattern(mb::module& song, int pattern)
{
    for (int step = 0; step < 16; ++step) {
        put_note(song, pattern, step, 0, lead, melodies[pattern][step]);
        put_note(song, pattern, step, 1, bass, basslines[pattern][step]);
        put_note(song, pattern, step, 2, drums[step], C3);
    }
    // A soft echo of the melody on the fourth channel, which the music
    // source leaves out and the report shows.
    for (int step = 1; step < 16; step += 4)
        if (melodies[pattern][step - 1] != rest)
            mb::set_cell(song, pattern, step * step_rows, 3,
                         {lead, mb::period_of(melodies[pattern][step - 1]), 0xC, 0x10});
}

// Short looped waveforms, so the module also plays in a tracker.
std::vector<std::int8_t> waveform(int length, double (*shape)(double))
{
    std::vector<std::int8_t> data;
    for (int index = 0; index < length; ++index)
        data.push_back(static_cast<std::int8_t>(std::lround(100 * shape(index / double(length)))));
    return data;
}

double square_wave(double phase) { return phase < 0.5 ? 1 : -1; }
double saw_wave(double phase) { return 2 * phase - 1; }
double sine_wave(double phase) { return std::sin(2 * pi * phase); }
double noise(double phase) { return std::sin(phase * 7919.0 * phase); }
double falling_sine(double phase) { return std::sin(2 * pi * 8 * phase) * (1 - phase); }

void set_sample(mb::module& song, int slot, const char* name, std::vector<std::int8_t> data, bool looped)
{
    mb::sample& sample = song.samples[slot - 1];
    sample.name = name;
    sample.length_words = static_cast<unsigned>(data.size() / 2);
    sample.volume = 64;
    sample.repeat_length_words = looped ? sample.length_words : 1;
    sample.data = std::move(data);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::printf("usage: make_demo <module to write>\n");
        return 1;
    }
    mb::module song;
    song.title = "Demo Tune";
    set_sample(song, bass_drum, "bass drum", waveform(512, falling_sine), false);
    set_sample(song, hihat, "hihat", waveform(256, noise), false);
    set_sample(song, snare, "snare", waveform(512, noise), false);
    set_sample(song, lead, "lead square", waveform(64, square_wave), true);
    set_sample(song, bass, "bass saw", waveform(64, saw_wave), true);
    song.samples[5].name = "sine, unused";
    song.samples[5].data = waveform(32, sine_wave);
    song.samples[5].length_words = 16;

    // Played as 1, 0, 2, 0, 3; position 4 jumps back to position 1.
    song.song_length = 5;
    song.order = {1, 0, 2, 0, 3};
    for (int pattern = 0; pattern < 4; ++pattern)
        compose_pattern(song, pattern);
    mb::set_cell(song, 3, 63, 3, {0, 0, 0xB, 0x01});

    std::vector<std::uint8_t> bytes = mb::build(song);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
