/*
 * Creates, writes and closes one output text file, ending the run on any failed step; the
 * file-scope handle is what release_output_file closes.
 */
#include "output_file.h"

#include "io_failure.h"

#include <cerrno>

namespace {
std::FILE* open_stream;  // the output file being written, if any
}

void create_output_file(output_file& file, const char* name)
{
    file.name = name;
    // Cleared first so that last_error_number gives this fopen's error, or EIO when it sets none.
    errno = 0;
    file.stream = std::fopen(name, "wb");
    if (file.stream == nullptr)
        fail_io(last_error_number(), io_open, name);
    open_stream = file.stream;
}

void write_text(output_file& file, const char* text)
{
    if (std::fputs(text, file.stream) == EOF)
        fail_io(last_error_number(), io_write, file.name);
}

void write_empty_line(output_file& file)
{
    write_text(file, "\n");
}

void write_line(output_file& file, const char* text)
{
    write_text(file, text);
    write_empty_line(file);
}

void close_output_file(output_file& file)
{
    errno = 0;
    // Cleared before fclose, so a close that fails and ends the run is not closed again by
    // release_output_file.
    open_stream = nullptr;
    std::FILE* stream = file.stream;
    file.stream = nullptr;
    if (std::fclose(stream) == EOF)
        fail_io(last_error_number(), io_close, file.name);
}

void release_output_file()
{
    if (open_stream != nullptr)
        std::fclose(open_stream);
    open_stream = nullptr;
}
