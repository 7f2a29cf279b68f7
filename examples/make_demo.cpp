// Writes the demo tune, examples/demo.mod: four patterns played out of
// order, one of them twice, a lead and a bass line, drums on instruments 1 to
// 3, one bass note below C-3 and a position jump back to the second position.
// Given a second path, also a jingle for the game-build example's second
// song: one pattern of a rising lead over drums, played once. Given a third,
// also a soundtrack of a real game's size: two songs of a few minutes in one
// order list, with the commands that set their pace and order.
//
//   make_demo <demo to write> [<jingle to write> [<soundtrack to write>]]

#include "tests/module_builder.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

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

// Short looped waveforms, so the module also plays in a tracker. Their
// samples come from integers alone, so every machine writes the same bytes:
// no maths library, whose last bits differ between systems, and no floating
// point, whose precision differs too (x87 on 32-bit x86). Each shape gives
// sample `index` of `length`, from -100 to 100.
using shape = int (*)(int index, int length);

std::vector<std::int8_t> waveform(int length, shape sample_at)
{
    std::vector<std::int8_t> data;
    for (int index = 0; index < length; ++index)
        data.push_back(static_cast<std::int8_t>(sample_at(index, length)));
    return data;
}

constexpr int amplitude = 100;

// numerator / denominator to the nearest integer, halves away from zero; the
// denominator is positive.
int rounded_ratio(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t magnitude = (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
    return static_cast<int>(numerator < 0 ? -magnitude : magnitude);
}

// sin(2 pi k / 64) for k = 0 to 16, a quarter of a sine wave, in units of 2^-30.
constexpr int sine_steps = 64;
constexpr std::int64_t sine_unit = std::int64_t{1} << 30;
constexpr std::int64_t quarter_sine[sine_steps / 4 + 1] = {
    0,         105245103, 209476638, 311690799,  410903207,  506158392,  596538995,  681174602, 759250125,
    830013654, 892783698, 946955747, 992008094, 1027506862, 1053110176, 1068571464, 1073741824};

// sin(2 pi step / 64), in units of 2^-30, from the quarter wave by symmetry.
std::int64_t sine_at(int step)
{
    constexpr int quarter = sine_steps / 4;
    step %= sine_steps;
    int within = step % quarter;
    std::int64_t value = (step / quarter) % 2 == 0 ? quarter_sine[within] : quarter_sine[quarter - within];
    return step < sine_steps / 2 ? value : -value;
}

// A chirp so fast that it sounds as noise: 100 sin(7919 p^2) at p = i / 512,
// rounded, for i = 0 to 511. A sample half as long takes every second value.
constexpr int noise_length = 512;
constexpr std::int8_t noise_table[noise_length] = {
    0, 3, 12, 27, 46, 69, 89, 100, 93, 64, 12, -49, -94, -92, -35, 49,
    99, 64, -35, -100, -46, 69, 89, -27, -99, 3, 100, -3, -99, 27, 89, -69,
    -46, 100, -36, -64, 99, -49, -35, 92, -94, 49, 12, -64, 93, -100, 89, -69,
    47, -27, 12, -3, 0, -3, 12, -27, 47, -69, 89, -100, 93, -64, 12, 49,
    -94, 92, -35, -50, 99, -64, -36, 100, -46, -69, 88, 27, -99, -4, 100, 4,
    -99, -27, 88, 69, -46, -100, -36, 63, 99, 50, -35, -92, -94, -50, 11, 63,
    93, 100, 89, 69, 47, 28, 13, 4, 1, 4, 13, 28, 47, 69, 89, 100,
    93, 63, 11, -50, -94, -92, -34, 50, 99, 63, -37, -100, -45, 70, 88, -28,
    -99, 5, 100, -5, -99, 28, 88, -70, -45, 100, -37, -63, 99, -51, -34, 92,
    -94, 51, 10, -62, 93, -100, 90, -70, 48, -29, 14, -5, 2, -5, 14, -29,
    49, -70, 90, -100, 93, -62, 9, 51, -94, 91, -33, -52, 100, -62, -38, 100,
    -44, -71, 87, 30, -99, -6, 100, 6, -99, -30, 87, 71, -43, -100, -39, 61,
    100, 52, -32, -91, -95, -52, 8, 61, 92, 100, 90, 71, 50, 31, 16, 7,
    4, 7, 16, 31, 50, 72, 91, 100, 92, 60, 7, -53, -95, -90, -31, 53,
    100, 60, -40, -100, -42, 72, 86, -32, -99, 8, 100, -8, -98, 32, 86, -72,
    -41, 100, -41, -60, 100, -54, -30, 90, -95, 54, 6, -59, 91, -100, 91, -73,
    52, -33, 18, -9, 7, -10, 19, -33, 52, -73, 92, -100, 91, -58, 5, 55,
    -96, 89, -29, -55, 100, -58, -42, 100, -40, -74, 85, 34, -98, -11, 100, 11,
    -98, -35, 84, 74, -39, -100, -43, 57, 100, 56, -27, -89, -96, -57, 3, 57,
    90, 100, 92, 75, 54, 36, 21, 12, 9, 12, 21, 36, 55, 75, 93, 100,
    90, 56, 2, -58, -97, -88, -26, 58, 100, 56, -45, -100, -37, 76, 83, -37,
    -97, 14, 99, -14, -97, 37, 83, -76, -36, 100, -46, -55, 100, -59, -24, 87,
    -97, 59, 0, -54, 88, -100, 94, -77, 57, -39, 24, -16, 13, -16, 25, -39,
    58, -78, 94, -100, 88, -53, -1, 60, -97, 86, -22, -61, 100, -53, -48, 100,
    -33, -78, 81, 40, -96, -18, 99, 18, -96, -41, 81, 79, -33, -100, -49, 51,
    100, 62, -20, -85, -98, -62, -4, 51, 87, 100, 95, 79, 60, 42, 28, 20,
    17, 20, 29, 43, 61, 80, 95, 100, 86, 50, -5, -64, -98, -84, -18, 64,
    100, 49, -52, -100, -30, 81, 78, -44, -95, 22, 98, -22, -95, 45, 78, -81,
    -29, 99, -53, -48, 100, -65, -16, 83, -99, 66, -8, -47, 84, -99, 96, -82,
    64, -46, 32, -24, 21, -24, 33, -47, 64, -83, 96, -99, 84, -46, -10, 67,
    -99, 82, -14, -67, 99, -45, -56, 99, -25, -83, 75, 48, -94, -26, 97, 26,
    -94, -49, 75, 84, -24, -99, -57, 44, 99, 69, -11, -80, -99, -69, -13, 43};

int square_wave(int index, int length)
{
    return 2 * index < length ? amplitude : -amplitude;
}

int saw_wave(int index, int length)
{
    return rounded_ratio(std::int64_t{amplitude} * (2 * index - length), length);
}

// One cycle over the sample; its length divides 64.
int sine_wave(int index, int length)
{
    return rounded_ratio(amplitude * sine_at(index * sine_steps / length), sine_unit);
}

int noise(int index, int length)
{
    return noise_table[index * noise_length / length];
}

// Eight cycles fading to nothing: a drum's thump. Its length divides 512.
int falling_sine(int index, int length)
{
    constexpr int cycles = 8;
    return rounded_ratio(amplitude * sine_at(index * cycles * sine_steps / length) * (length - index),
                         sine_unit * length);
}

void set_sample(mb::module& song, int slot, const char* name, std::vector<std::int8_t> data, bool looped)
{
    mb::sample& sample = song.samples[slot - 1];
    sample.name = name;
    sample.length_words = static_cast<unsigned>(data.size() / 2);
    sample.volume = 64;
    sample.repeat_length_words = looped ? sample.length_words : 1;
    sample.data = std::move(data);
}

bool write_module(const mb::module& song, const char* path)
{
    std::vector<std::uint8_t> bytes = mb::build(song);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The demo's band, which the soundtrack plays too: three drums, a lead and a bass.
void set_band_samples(mb::module& song)
{
    set_sample(song, bass_drum, "bass drum", waveform(512, falling_sine), false);
    set_sample(song, hihat, "hihat", waveform(256, noise), false);
    set_sample(song, snare, "snare", waveform(512, noise), false);
    set_sample(song, lead, "lead square", waveform(64, square_wave), true);
    set_sample(song, bass, "bass saw", waveform(64, saw_wave), true);
}

const line jingle_melody = {C4, E4, G4, C5, rest, G4, C5, rest, D4, F4, A4, D4, C5, rest, rest, rest};

mb::module jingle()
{
    mb::module song;
    song.title = "Jingle";
    set_sample(song, bass_drum, "bass drum", waveform(512, falling_sine), false);
    set_sample(song, snare, "snare", waveform(512, noise), false);
    set_sample(song, lead, "lead square", waveform(64, square_wave), true);
    song.song_length = 1;
    song.order = {0};
    for (int step = 0; step < 16; ++step) {
        put_note(song, 0, step, 0, lead, jingle_melody[step]);
        put_note(song, 0, step, 1, step % 4 == 0 ? bass_drum : snare, step % 2 == 0 ? C3 : rest);
    }
    return song;
}

// The soundtrack: a title tune, then a level tune, in one order list, as
// game modules hold them. The title sets speed 5 and tempo 140 with F
// commands, breaks out of one pattern after 48 rows (D00) and ends with a
// jump back to its second position (B01); the level tune, from position 20,
// sets speed 4 and tempo 150, plays its first 16 rows four times (E60, E63),
// and jumps back to its own start (B14). A tracker plays the title alone,
// looping, until the game starts the level tune at position 20.
constexpr int set_speed = 0xF, pattern_break = 0xD, position_jump = 0xB, extended = 0xE;
constexpr int loop_start = 0x60, loop_three_times = 0x63;

constexpr int title_intro = 0, title_verse = 1, title_break = 2, title_end = 3;
constexpr int level_intro = 4, level_verse = 5, level_chorus = 6, level_end = 7;
const int title_order[] = {0, 1, 2, 1, 2, 1, 2, 1, 0, 1, 2, 1, 2, 1, 2, 1, 0, 1, 2, 3};
const int level_order[] = {4, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 7};
constexpr int level_start = static_cast<int>(std::size(title_order));

// A melody and a bass line of the demo's, in steps of four rows from the
// given step on, the melody raised by some semitones.
void compose_steps(mb::module& song, int pattern, int first_step, int tune, int raised)
{
    for (int step = first_step; step < 16; ++step) {
        int melody = melodies[tune][step];
        put_note(song, pattern, step, 0, lead, melody == rest ? rest : melody + raised);
        put_note(song, pattern, step, 1, bass, basslines[tune][step]);
        put_note(song, pattern, step, 2, drums[step], C3);
    }
}

// An effect on a cell of a pattern composed already, beside its note.
void set_effect(mb::module& song, int pattern, int row, int channel, int effect, int parameter)
{
    mb::cell& value = song.patterns.at(pattern).at(row * mb::channels + channel);
    value.effect = effect;
    value.parameter = parameter;
}

mb::module soundtrack()
{
    mb::module song;
    song.title = "Soundtrack";
    set_band_samples(song);
    song.order.assign(std::begin(title_order), std::end(title_order));
    song.order.insert(song.order.end(), std::begin(level_order), std::end(level_order));
    song.song_length = static_cast<int>(song.order.size());

    compose_steps(song, title_intro, 0, 0, 0);
    compose_steps(song, title_verse, 0, 1, 0);
    compose_steps(song, title_break, 0, 2, 0);
    compose_steps(song, title_end, 0, 3, 0);
    set_effect(song, title_intro, 0, 3, set_speed, 5);
    set_effect(song, title_intro, 0, 2, set_speed, 140);
    set_effect(song, title_break, 47, 3, pattern_break, 0);
    set_effect(song, title_end, 63, 3, position_jump, 1);

    // The level's intro: drums alone for 16 rows, played four times, then
    // the lead comes in.
    for (int step = 0; step < 4; ++step)
        put_note(song, level_intro, step, 2, drums[step], C3);
    compose_steps(song, level_intro, 4, 0, 7);
    compose_steps(song, level_verse, 0, 2, 5);
    compose_steps(song, level_chorus, 0, 1, 7);
    compose_steps(song, level_end, 0, 3, 5);
    set_effect(song, level_intro, 0, 3, set_speed, 4);
    set_effect(song, level_intro, 0, 1, set_speed, 150);
    set_effect(song, level_intro, 0, 0, extended, loop_start);
    set_effect(song, level_intro, 15, 0, extended, loop_three_times);
    set_effect(song, level_end, 63, 3, position_jump, level_start);
    return song;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 4) {
        std::printf("usage: make_demo <demo to write> [<jingle to write> [<soundtrack to write>]]\n");
        return 1;
    }
    mb::module song;
    song.title = "Demo Tune";
    set_band_samples(song);
    song.samples[5].name = "sine, unused";
    song.samples[5].data = waveform(32, sine_wave);
    song.samples[5].length_words = 16;

    // Played as 1, 0, 2, 0, 3; position 4 jumps back to position 1.
    song.song_length = 5;
    song.order = {1, 0, 2, 0, 3};
    for (int pattern = 0; pattern < 4; ++pattern)
        compose_pattern(song, pattern);
    mb::set_cell(song, 3, 63, 3, {0, 0, 0xB, 0x01});

    bool written = write_module(song, argv[1]);
    if (argc >= 3)
        written = write_module(jingle(), argv[2]) && written;
    if (argc == 4)
        written = write_module(soundtrack(), argv[3]) && written;
    return written ? 0 : 1;
}
