#include "tonewright/output_file.h"

#include "platform/file_system.h"
#include "tonewright/io_failure.h"

#include <cerrno>

namespace {
// The output file being written: its stream while it is open, its name
// until it has been closed whole.
std::FILE* open_stream;
const char* unfinished_name;
}

void create_output_file(output_file& file, const char* name)
{
    file.name = name;
    errno = 0;
    file.stream = open_file(name, "wb");
    if (file.stream == nullptr)
        fail_io(last_error_number(), io_open, name);
    open_stream = file.stream;
    unfinished_name = name;
}

void write_text(output_file& file, const char* text)
{
    if (std::fputs(text, file.stream) == EOF)
        fail_io(last_error_number(), io_write, file.name);
}

void end_line(output_file& file)
{
    write_text(file, "\n");
}

void write_empty_line(output_file& file)
{
    end_line(file);
}

void write_line(output_file& file, const char* text)
{
    write_text(file, text);
    end_line(file);
}

// A close that fails may have lost the last bytes: the file is unfinished.
void close_output_file(output_file& file)
{
    errno = 0;
    open_stream = nullptr;
    std::FILE* stream = file.stream;
    file.stream = nullptr;
    if (std::fclose(stream) == EOF)
        fail_io(last_error_number(), io_close, file.name);
    unfinished_name = nullptr;
}

void discard_output_file()
{
    if (open_stream != nullptr)
        std::fclose(open_stream);
    // A device named as the output, such as a full one, is the user's and stays.
    if (unfinished_name != nullptr)
        remove_regular_file(unfinished_name);
    open_stream = nullptr;
    unfinished_name = nullptr;
}
