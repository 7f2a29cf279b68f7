#include "input_file.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// Large-file positions: a length of 2 GiB and more must be seen as such.
int seek_to_end(std::FILE* file)
{
#ifdef _WIN32
    return _fseeki64(file, 0, SEEK_END);
#else
    return fseeko(file, 0, SEEK_END);
#endif
}

std::int64_t tell_position(std::FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return ftello(file);
#endif
}

// Some systems open a directory for reading like a file and then give it a
// meaningless length; it is no input, so it is taken as a file that cannot be
// opened, as it is elsewhere. (fstat cannot fail on a stream just opened;
// should it, the zeroed status reads as no directory.)
bool is_directory(std::FILE* file)
{
    struct stat status {};
    fstat(fileno(file), &status);
    return S_ISDIR(status.st_mode);
}

std::FILE* open_input(const char* input_path)
{
    std::FILE* file = std::fopen(input_path, "rb");
    if (file != nullptr && is_directory(file)) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr)
        std::printf("Unable to open file %s\n", input_path);
    return file;
}

}  // namespace

std::int64_t probe_input_size(const char* input_path)
{
    std::FILE* file = open_input(input_path);
    if (file == nullptr)
        return -1;
    std::int64_t length = seek_to_end(file) == 0 ? tell_position(file) : -1;
    std::fclose(file);
    return length;
}

std::int32_t load_input(const char* input_path, std::int32_t input_length, unsigned char* buffer)
{
    std::FILE* file = open_input(input_path);
    if (file == nullptr)
        return -1;
    std::size_t blocks_read = std::fread(buffer, static_cast<std::size_t>(input_length), 1, file);
    std::fclose(file);
    return blocks_read == 1 ? input_length : 0;
}
