/*
 * Creates, writes and closes an output file so that any failure refuses the run.
 * create_written_file refuses at once if the file cannot be opened, write_bytes records the first
 * failed write and skips the later ones, and finish_written_file closes, removes a failed file and
 * refuses with the first error.
 */
#include "toneproof/written_file.h"

#include "platform/file_system.h"
#include "platform/io_error.h"
#include "toneproof/refusal.h"

#include <cerrno>
#include <cstring>

written_file create_written_file(const std::string& path)
{
    errno = 0;
    written_file file{open_file(path.c_str(), "wb"), path, false, 0};
    if (file.stream == nullptr)
        refuse(exit_refused, path, 0, std::strerror(last_error_number()));
    return file;
}

// After a failed write nothing more is asked of the stream: its first error stands.
void write_bytes(written_file& file, const void* bytes, std::size_t count)
{
    errno = 0;
    if (!file.failed && std::fwrite(bytes, 1, count, file.stream) != count) {
        file.failed = true;
        file.error = last_error_number();
    }
}

void finish_written_file(written_file& file)
{
    errno = 0;
    // A close error counts only when no write failed, so the first error is the one reported.
    if (std::fclose(file.stream) != 0 && !file.failed) {
        file.failed = true;
        file.error = last_error_number();
    }
    file.stream = nullptr;
    if (!file.failed)
        return;
    remove_regular_file(file.path.c_str());
    refuse(exit_refused, file.path, 0, std::strerror(file.error));
}
