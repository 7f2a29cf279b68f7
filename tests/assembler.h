#pragma once
// Assembles generated source with dasm, a real 6803 assembler, and reads the
// bytes back. dasm knows dc.b and dc.w but not FCB and FDB, so the wrapper
// source defines those two as macros before it includes the generated file.
// lwasm, the 6809 cross assembler, takes FCB, FDB and fcb as they are; its
// top files name the same symbols and origin, so both give the same bytes.

#include "tests/test_support.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assembler {

constexpr unsigned origin = 0x1100;

// The symbols the music source uses and its sound driver defines.
constexpr unsigned adsr = 0xA0A1;
constexpr unsigned twang = 0xB0B1;
constexpr unsigned part1 = 0xC0C1;
constexpr unsigned init_part1 = 0xD0D1;

struct assembly {
    bool assembled = false;
    std::string log;                          // what dasm printed
    std::vector<std::uint8_t> bytes;          // from the origin on
    std::map<std::string, unsigned> symbols;  // label values
};

bool available();

// Wrapper sources: processor, macros, symbols, origin, then the included file.
std::string music_source_wrapper(const std::string& included_file);
std::string listing_wrapper(const std::string& included_file);

// Assembles the wrapper in the folder, where the included file must be.
assembly assemble(const test_support::temp_dir& dir, const std::string& wrapper_source);

// The labels and their values in a symbol file that dasm wrote (-s).
std::map<std::string, unsigned> read_symbols(const std::string& path);

// lwasm's part: its top files, like the wrappers above but for the 6809, and
// the assembly with --pragma=newsource, which lets an operand list have blanks
// after its commas (the music source's rows have tabs there).
bool lwasm_available();
std::string lwasm_music_source_top(const std::string& included_file);
std::string lwasm_listing_top(const std::string& included_file);
assembly assemble_with_lwasm(const test_support::temp_dir& dir, const std::string& top_source);

}  // namespace assembler
