/*
 * Support for fuzz targets: a fresh work file per target, a silenced standard output, and a check
 * that aborts to record a finding.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string make_work_file(const char* target, const char* file_name)
{
    const char* base = std::getenv("FUZZ_WORK_DIR");
    // Tries FUZZ_WORK_DIR, or /dev/shm when that is unset, and then /tmp; it aborts when neither
    // folder can be made.
    for (std::string folder : {std::string(base != nullptr ? base : "/dev/shm"), std::string("/tmp")}) {
        std::string pattern = folder + "/" + target + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            return pattern + "/" + file_name;
    }
    std::abort();
}

void silence_console()
{
    require(std::freopen("/dev/null", "w", stdout) != nullptr);
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}
