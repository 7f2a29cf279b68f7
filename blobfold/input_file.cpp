/*
 * Opens the input once, treating a directory as one that cannot be opened, measures it through
 * that same handle, then reads it whole in one request.
 */
#include "blobfold/input_file.h"

#include "blobfold/message_kinds.h"
#include "platform/file_system.h"

#include <string>

std::FILE* open_input(const char* input_path)
{
    std::FILE* input = open_file(input_path, "rb");
    // Some systems open a directory for reading like a file; it is no input.
    if (input != nullptr && look_up_open_file(input).directory) {
        // An opened directory is closed and falls through to the failure message below.
        std::fclose(input);
        input = nullptr;
    }
    if (input == nullptr)
        print_message(message_input_not_opened, ("Unable to open file " + std::string(input_path)).c_str());
    return input;
}

std::int64_t probe_input_size(std::FILE* input)
{
    file_facts facts = look_up_open_file(input);
    return facts.regular ? facts.size : -1;
}

bool load_input(std::FILE* input, std::int32_t input_length, unsigned char* buffer)
{
    // Asking for one item of input_length bytes gives 1 only when every byte arrived.
    return std::fread(buffer, static_cast<std::size_t>(input_length), 1, input) == 1;
}
