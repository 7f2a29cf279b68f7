#pragma once
// A file Toneproof writes, the preview or a prefixed copy: created (an
// existing file of that name is replaced), written, closed. A file that
// cannot be created, or whose write or close fails, is refused (status 2);
// a failed one is removed first, so no part of a file passes for the whole.

#include <cstddef>
#include <cstdio>
#include <string>

struct written_file {
    std::FILE* stream;
    std::string path;
    bool failed;
    int error;  // of the first failed write
};

written_file create_written_file(const std::string& path);
void write_bytes(written_file& file, const void* bytes, std::size_t count);
void finish_written_file(written_file& file);
