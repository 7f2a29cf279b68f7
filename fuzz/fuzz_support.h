#pragma once
// What both fuzz targets need around the code they drive.

#include <string>

// A file in a fresh folder of the target's own, in memory (/dev/shm) where
// the system has such a folder, or under FUZZ_WORK_DIR when that is set.
std::string make_work_file(const char* target, const char* file_name);

// The console lines go nowhere; the program's checks on each write still run.
void silence_console();

// A failed check is a finding: libFuzzer keeps the input that caused it.
void require(bool condition);
