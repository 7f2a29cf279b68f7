// Any bytes as a module: the whole conversion runs on them as the program
// runs it (reader, used patterns, report, music source). Every run ends with
// a status that the program may give for a module file; a crash, a memory
// error, undefined behaviour or any other status is a finding.

#include "fuzz/fuzz_support.h"
#include "tonewright/exit_statuses.h"
#include "tonewright/io_failure.h"
#include "tonewright/run_sequence.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string module_path;

bool is_expected_status(int status)
{
    return status == exit_complete || status == exit_module_refused || status == error_read_short;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    module_path = make_work_file("fuzz_converter", "song.mod");
    silence_console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* module = std::fopen(module_path.c_str(), "wb");
    require(module != nullptr && std::fwrite(data, 1, size, module) == size && std::fclose(module) == 0);
    char program_name[] = "Tonewright";
    char* argv[] = {program_name, module_path.data(), nullptr};
    require(is_expected_status(run_tonewright(2, argv)));
    return 0;
}
