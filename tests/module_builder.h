#pragma once
// Builds four-channel, 31-sample module files in memory, so every test says
// in code exactly what its module holds.

#include <cstdint>
#include <string>
#include <vector>

namespace module_builder {

constexpr int rows = 64;
constexpr int channels = 4;

struct cell {
    int instrument = 0;
    int period = 0;
    int effect = 0;
    int parameter = 0;
};

struct sample {
    std::string name;             // up to 22 bytes; may hold zero bytes
    unsigned length_words = 0;
    unsigned finetune = 0;
    unsigned volume = 0;
    unsigned repeat_start_words = 0;
    unsigned repeat_length_words = 0;
    std::vector<std::int8_t> data;  // sample data, stored after the patterns
};

struct module {
    std::string title;                        // up to 20 bytes
    sample samples[31];                       // slots 1 to 31 at index 0 to 30
    int song_length = 0;
    int restart = 0;
    std::vector<int> order;                   // positions from 0; the rest are 0
    std::string tracker_id = "M.K.";          // exactly four bytes are written
    std::vector<std::vector<cell>> patterns;  // each rows * channels cells, row-major
};

// An empty pattern (all cells zero), to be filled with set_cell.
std::vector<cell> empty_pattern();
void set_cell(module& song, int pattern, int row, int channel, const cell& value);

// The module's bytes: header, order table, id, every pattern it holds, then
// the sample data.
std::vector<std::uint8_t> build(const module& song);

// The four bytes a cell is stored as.
std::vector<std::uint8_t> cell_bytes(const cell& value);

// The period of a note index (24 is C-3), and the note index of a period,
// -1 when it has none.
int period_of(int note_index);
int note_of(int period);

}  // namespace module_builder
