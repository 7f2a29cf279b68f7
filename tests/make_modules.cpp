// Writes a set of modules made by the module builder into a folder: the
// seeds of the converter's fuzzing corpus and the benchmark's inputs.
//
//   make_modules <folder>
//
// largest.mod is the largest module the builder makes: 128 positions playing
// 128 patterns full of notes and effects, 31 named samples of the greatest
// length a sample header can give. typical.mod is the size of a short game
// tune, and ends with a jump back to its start. The others each reach one corner of the reader.

#include "tests/module_builder.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace mb = module_builder;

namespace {

constexpr int full = 128;
constexpr unsigned longest_sample_words = 0xFFFF;

std::mt19937 random_numbers(1084);

int random_below(int limit)
{
    return static_cast<int>(random_numbers() % static_cast<unsigned>(limit));
}

constexpr int position_jump = 0xB;
constexpr int lowest_standard_note = 24;  // C-3, the first of the three octaves every tracker has
constexpr int standard_notes = 36;

// Every cell a note from the period table or none, an instrument, an effect.
// A tune as musicians write it keeps to the standard three octaves and has
// no position jumps in its patterns (the jump it ends with is its only one);
// the other modules use every note and every effect.
void fill_pattern(mb::module& song, int pattern, bool like_a_tune)
{
    for (int row = 0; row < mb::rows; ++row)
        for (int channel = 0; channel < mb::channels; ++channel) {
            bool has_note = random_below(3) != 0;
            int effect = random_below(16);
            int parameter = effect == position_jump ? random_below(full) : random_below(256);
            int instrument = random_below(32);
            int note = random_below(84);
            if (like_a_tune) {
                effect = effect == position_jump ? 0 : effect;
                note = lowest_standard_note + note % standard_notes;
            }
            mb::set_cell(song, pattern, row, channel,
                         {instrument, has_note ? mb::period_of(note) : 0, effect, parameter});
        }
}

void name_samples(mb::module& song, unsigned words, bool with_data)
{
    for (int slot = 0; slot < 31; ++slot) {
        mb::sample& sample = song.samples[slot];
        sample.name = "sample " + std::to_string(slot + 1);
        sample.length_words = words;
        sample.finetune = static_cast<unsigned>(slot % 16);
        sample.volume = 64;
        sample.repeat_length_words = 1;
        if (with_data)
            sample.data.assign(words * 2, static_cast<std::int8_t>(slot));
    }
}

mb::module song_of(int positions, int patterns, unsigned sample_words, bool with_data, bool like_a_tune = false)
{
    mb::module song;
    song.title = "made by make_modules";
    song.song_length = positions;
    for (int position = 0; position < positions; ++position)
        song.order.push_back(position % patterns);
    for (int pattern = 0; pattern < patterns; ++pattern)
        fill_pattern(song, pattern, like_a_tune);
    name_samples(song, sample_words, with_data);
    return song;
}

mb::module one_note()
{
    mb::module song;
    song.song_length = 1;
    song.order = {0};
    mb::set_cell(song, 0, 0, 0, {5, mb::period_of(36), 0, 0});
    return song;
}

bool write(const std::string& folder, const std::string& name, std::vector<std::uint8_t> bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::printf("usage: make_modules <folder>\n");
        return 1;
    }
    const std::string folder = argv[1];
    mb::module largest = song_of(full, full, longest_sample_words, true);
    mb::module typical = song_of(24, 12, 4000, true, true);
    mb::set_cell(typical, 11, 63, 3, {0, 0, position_jump, 0});  // back to the start
    mb::module eight_channels = one_note();
    eight_channels.tracker_id = "8CHN";
    mb::module unknown_id = one_note();
    unknown_id.tracker_id = "\x1b[0m";
    bool written = write(folder, "largest.mod", mb::build(largest)) &&
                   write(folder, "typical.mod", mb::build(typical)) &&
                   write(folder, "every_pattern.mod", mb::build(song_of(full, full, 0, false))) &&
                   write(folder, "one_note.mod", mb::build(one_note())) &&
                   write(folder, "eight_channels.mod", mb::build(eight_channels)) &&
                   write(folder, "unknown_id.mod", mb::build(unknown_id)) &&
                   write(folder, "cut_in_id.mod", cut(mb::build(typical), 1082)) &&
                   write(folder, "cut_in_pattern.mod", cut(mb::build(typical), 1084 + 3 * 1024 + 7));
    return written ? 0 : 1;
}
