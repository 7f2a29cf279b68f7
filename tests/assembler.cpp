/*
 * Builds assembler sources that include a generated file, runs dasm or lwasm on them in a
 * temporary folder, and reads back the bytes and the labels. Each path writes its wrapper or top
 * file first, then runs the assembler in that folder. read_assembly then collects the output and
 * the binary. The symbol file is parsed, in that assembler's own format, only when the binary
 * came.
 */
#include "tests/assembler.h"

#include <sstream>

namespace assembler {

namespace {

// Only the dasm wrappers begin with this. lwasm's top files start at the equates or the origin.
const char common_prologue[] =
    "\tprocessor 6803\n"
    "\tmac fcb\n"
    "\tdc.b {0}\n"
    "\tendm\n"
    "\tmac fdb\n"
    "\tdc.w {0}\n"
    "\tendm\n";

// Uppercase hex after a dollar sign, with no padding: 0x1100 gives "$1100".
std::string hex(unsigned value)
{
    std::ostringstream text;
    text << "$" << std::hex << std::uppercase << value;
    return text.str();
}

// The symbols the driver defines, as equates both assemblers take.
std::string driver_equates()
{
    return "adsr\tequ " + hex(adsr) + "\n"
           "twang\tequ " + hex(twang) + "\n"
           "part1\tequ " + hex(part1) + "\n"
           "init_part1\tequ " + hex(init_part1) + "\n";
}

// With "sounds.asm" this gives a tab, "org $1100", a line end, then a tab and include
// "sounds.asm".
std::string origin_and_include(const std::string& included_file)
{
    return "\torg " + hex(origin) + "\n\tinclude \"" + included_file + "\"\n";
}

// The labels and their values in a symbol dump that lwasm wrote
// (--symbol-dump): a line "name EQU $value" each.
std::map<std::string, unsigned> read_lwasm_symbols(const std::string& path)
{
    std::map<std::string, unsigned> symbols;
    std::istringstream lines(test_support::read_file(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, equ, value;
        // Any other line is skipped. "sfx EQU $1100" gives sfx = 0x1100.
        if (fields >> name >> equ >> value && equ == "EQU" && value.size() > 1 && value[0] == '$')
            symbols[name] = static_cast<unsigned>(std::stoul(value.substr(1), nullptr, 16));
    }
    return symbols;
}

// What an assembler run left: the bytes and the symbols, when it succeeded.
assembly read_assembly(const test_support::temp_dir& dir, const test_support::run_result& run,
                       const std::string& binary)
{
    assembly result;
    result.log = run.output + run.errors;
    // Needs both a zero status and the binary on disk. The log is kept either way, so a failed
    // test can show it.
    result.assembled = run.status == 0 && test_support::file_exists(dir / binary);
    if (!result.assembled)
        return result;
    std::string bytes = test_support::read_file(dir / binary);
    result.bytes.assign(bytes.begin(), bytes.end());
    return result;
}

}  // namespace

std::map<std::string, unsigned> read_symbols(const std::string& path)
{
    std::map<std::string, unsigned> symbols;
    std::istringstream lines(test_support::read_file(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, value;
        // Lines whose first word begins with "---" are skipped. The value is hex without a prefix,
        // so "sfx 1100" gives 0x1100.
        if (fields >> name >> value && name.rfind("---", 0) != 0)
            symbols[name] = static_cast<unsigned>(std::stoul(value, nullptr, 16));
    }
    return symbols;
}

bool available()
{
    return test_support::have_program("dasm");
}

std::string music_source_wrapper(const std::string& included_file)
{
    return std::string(common_prologue) + driver_equates() + origin_and_include(included_file);
}

std::string listing_wrapper(const std::string& included_file)
{
    return std::string(common_prologue) + origin_and_include(included_file);
}

assembly assemble(const test_support::temp_dir& dir, const std::string& wrapper_source)
{
    test_support::write_file(dir / "wrapper.s", wrapper_source);
    // -f3 asks dasm for bare bytes with no header, so the binary starts at the origin.
    test_support::run_result run =
        test_support::run_in(dir, "dasm wrapper.s -f3 -owrapper.bin -swrapper.sym");
    assembly result = read_assembly(dir, run, "wrapper.bin");
    // The symbol file is read only after a successful run.
    if (result.assembled)
        result.symbols = read_symbols(dir / "wrapper.sym");
    return result;
}

bool lwasm_available()
{
    return test_support::have_program("lwasm");
}

std::string lwasm_music_source_top(const std::string& included_file)
{
    return driver_equates() + origin_and_include(included_file);
}

std::string lwasm_listing_top(const std::string& included_file)
{
    return origin_and_include(included_file);
}

assembly assemble_with_lwasm(const test_support::temp_dir& dir, const std::string& top_source)
{
    test_support::write_file(dir / "top.asm", top_source);
    test_support::run_result run = test_support::run_in(
        dir, "lwasm --6809 --pragma=newsource --raw -o top.bin --symbol-dump=top.sym top.asm");
    assembly result = read_assembly(dir, run, "top.bin");
    if (result.assembled)
        result.symbols = read_lwasm_symbols(dir / "top.sym");
    return result;
}

}  // namespace assembler
