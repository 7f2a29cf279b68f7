/*
 * Encodes a module description as a four-channel, 31-sample module file, in this order: a 20-byte
 * title, 31 sample headers of 30 bytes each, the song length and restart bytes, a 128-entry order
 * table, the four-byte id, each pattern's 4-byte cells, and then the raw sample data.
 */
#include "tests/module_builder.h"

#include <stdexcept>

namespace module_builder {

namespace {

// The periods, written out again here rather than shared with the converter,
// so that a fault in the converter's table shows.
const int periods[84] = {
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  906,
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  453,
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  226,
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,
    107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,   56,
    53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,   28,
};

// Pads with zero bytes, so a title "ab" is written as 2 text bytes and 18 zeros; text exactly size
// long gets no terminating zero.
void put_fixed_text(std::vector<std::uint8_t>& bytes, const std::string& text, std::size_t size)
{
    if (text.size() > size)
        throw std::invalid_argument("text longer than its field: " + text);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), size - text.size(), 0);
}

// High byte first: 0x1234 is written as 0x12 then 0x34. Any bits above the low 16 are dropped.
void put_word(std::vector<std::uint8_t>& bytes, unsigned word)
{
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

}  // namespace

std::vector<cell> empty_pattern()
{
    return std::vector<cell>(rows * channels);
}

void set_cell(module& song, int pattern, int row, int channel, const cell& value)
{
    // Appends empty patterns until the index exists, so setting a cell in pattern 3 of a module
    // with no patterns leaves patterns 0 to 2 empty.
    while (static_cast<int>(song.patterns.size()) <= pattern)
        song.patterns.push_back(empty_pattern());
    song.patterns[pattern][row * channels + channel] = value;
}

std::vector<std::uint8_t> cell_bytes(const cell& value)
{
    // The instrument's high nibble shares the first byte with the period's top bits, and its low
    // nibble shares the third byte with the effect. Instrument 0x1A, period 856 (0x358), effect
    // 0xC and parameter 0x40 give 0x13, 0x58, 0xAC, 0x40.
    return {
        static_cast<std::uint8_t>((value.instrument & 0xF0) | ((value.period >> 8) & 0x0F)),
        static_cast<std::uint8_t>(value.period & 0xFF),
        static_cast<std::uint8_t>(((value.instrument & 0x0F) << 4) | (value.effect & 0x0F)),
        static_cast<std::uint8_t>(value.parameter & 0xFF),
    };
}

std::vector<std::uint8_t> build(const module& song)
{
    std::vector<std::uint8_t> bytes;
    put_fixed_text(bytes, song.title, 20);
    for (const sample& slot : song.samples) {
        put_fixed_text(bytes, slot.name, 22);
        put_word(bytes, slot.length_words);
        bytes.push_back(static_cast<std::uint8_t>(slot.finetune));
        bytes.push_back(static_cast<std::uint8_t>(slot.volume));
        put_word(bytes, slot.repeat_start_words);
        put_word(bytes, slot.repeat_length_words);
    }
    bytes.push_back(static_cast<std::uint8_t>(song.song_length));
    bytes.push_back(static_cast<std::uint8_t>(song.restart));
    // Always 128 bytes: order entries past 127 are dropped and missing ones are written as zero.
    for (int position = 0; position < 128; ++position)
        bytes.push_back(position < static_cast<int>(song.order.size())
                            ? static_cast<std::uint8_t>(song.order[position]) : 0);
    put_fixed_text(bytes, song.tracker_id, 4);
    // The file stores no pattern count, so every pattern the module holds is written, whatever the
    // order table names.
    for (const std::vector<cell>& pattern : song.patterns)
        for (const cell& value : pattern) {
            std::vector<std::uint8_t> stored = cell_bytes(value);
            bytes.insert(bytes.end(), stored.begin(), stored.end());
        }
    for (const sample& slot : song.samples)
        for (std::int8_t value : slot.data)
            bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

int period_of(int note_index)
{
    return periods[note_index];
}

}  // namespace module_builder

namespace module_builder {

int note_of(int period)
{
    // Only an exact match counts, so a period between two notes gives -1.
    for (int index = 0; index < 84; ++index)
        if (periods[index] == period)
            return index;
    return -1;
}

}  // namespace module_builder
