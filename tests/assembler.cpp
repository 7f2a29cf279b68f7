#include "assembler.h"

#include <sstream>

namespace assembler {

namespace {

const char common_prologue[] =
    "\tprocessor 6803\n"
    "\tmac fcb\n"
    "\tdc.b {0}\n"
    "\tendm\n"
    "\tmac fdb\n"
    "\tdc.w {0}\n"
    "\tendm\n";

std::string hex(unsigned value)
{
    std::ostringstream text;
    text << "$" << std::hex << std::uppercase << value;
    return text.str();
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
    return std::string(common_prologue) +
           "adsr\tequ " + hex(adsr) + "\n"
           "twang\tequ " + hex(twang) + "\n"
           "part1\tequ " + hex(part1) + "\n"
           "init_part1\tequ " + hex(init_part1) + "\n"
           "\torg " + hex(origin) + "\n"
           "\tinclude \"" + included_file + "\"\n";
}

std::string listing_wrapper(const std::string& included_file)
{
    return std::string(common_prologue) + "\torg " + hex(origin) + "\n\tinclude \"" + included_file + "\"\n";
}

assembly assemble(const test_support::temp_dir& dir, const std::string& wrapper_source)
{
    test_support::write_file(dir / "wrapper.s", wrapper_source);
    test_support::run_result run =
        test_support::run_in(dir, "dasm wrapper.s -f3 -owrapper.bin -swrapper.sym");
    assembly result;
    result.log = run.output + run.errors;
    result.assembled = run.status == 0 && test_support::file_exists(dir / "wrapper.bin");
    if (!result.assembled)
        return result;
    std::string bytes = test_support::read_file(dir / "wrapper.bin");
    result.bytes.assign(bytes.begin(), bytes.end());
    result.symbols = read_symbols(dir / "wrapper.sym");
    return result;
}

}  // namespace assembler
