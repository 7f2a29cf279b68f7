#pragma once
// What every program asks of the file system, in one place: opening a file by
// its path, looking a file up, cutting it back and removing it, and telling
// a closed pipe. Paths are given as the command line gave them.

#include <cstdint>
#include <cstdio>

std::FILE* open_file(const char* path, const char* mode);

// What the system knows of a file. A path that names nothing gives a file
// that does not exist; the other fields are then false and 0.
struct file_facts {
    bool exists;
    bool regular;    // an ordinary file, whose size is its length
    bool directory;
    std::int64_t size;
};

file_facts look_up_file(const char* path);
file_facts look_up_open_file(std::FILE* file);

// Cuts a file back to the given length; true when that worked.
bool cut_file(const char* path, std::int64_t length);

// Removes the ordinary file the path names, following a symbolic link to it;
// a device or a folder stays. True when a file was removed.
bool remove_regular_file(const char* path);

// Whether the write that just failed with this error number failed because
// the reader of a pipe has gone (as after "| head -1"). EPIPE; Windows' C
// runtime may report such a write as EINVAL, while the system itself still
// tells a broken or closed pipe.
bool is_closed_pipe(int error_number);
