#include "blobfold/run_sequence.h"

#include "blobfold/input_file.h"
#include "blobfold/listing_writer.h"
#include "blobfold/message_kinds.h"
#include "platform/same_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int exit_success = 0;
constexpr int exit_failure = -1;  // all bits set; a shell shows 255
constexpr std::int64_t largest_input = INT32_MAX;  // the byte count is a signed 32-bit number

constexpr unsigned char blank = ' ';
constexpr unsigned char colon = ':';  // the listing puts the label's own colon after it
constexpr unsigned char first_printable = 32;
constexpr unsigned char delete_character = 127;

void print_header()
{
    std::printf("Blobfold - a utility for convert bin files to asm code.\n");
    std::printf("Valid Syntax is: Blobfold <binfilename> <asmfilename> <labelname>\n");
    std::printf("\n");
}

bool is_control(unsigned char character)
{
    return character < first_printable || character == delete_character;
}

// The label heads a line of its own and ends with a colon: an assembler takes
// neither an empty one nor one with a blank, a colon or a control character
// in it ("fx:" would be written "fx::"). Letters beyond ASCII are the user's
// own and pass.
bool label_is_valid(const char* label)
{
    if (*label == '\0')
        return false;
    for (const char* at = label; *at != '\0'; ++at) {
        unsigned char character = static_cast<unsigned char>(*at);
        if (character == blank || character == colon || is_control(character))
            return false;
    }
    return true;
}

// Shown with its control characters as "?", so the line cannot upset a terminal.
void print_invalid_label(const char* label)
{
    std::string line = "Invalid label: \"";
    for (const char* at = label; *at != '\0'; ++at)
        line += is_control(static_cast<unsigned char>(*at)) ? '?' : *at;
    print_message(message_invalid_label, (line + "\"").c_str());
}

void print_message_about(message_kind kind, const char* text, const char* path)
{
    print_message(kind, (std::string(text) + path).c_str());
}

// The input's length when it can be listed, after saying why when it cannot.
std::int64_t measure_input(std::FILE* input, const char* input_path)
{
    std::int64_t length = probe_input_size(input);
    if (length < 0)
        print_message_about(message_input_without_length, "Input file has no length (a pipe or a device?): ",
                            input_path);
    else if (length == 0)
        print_message_about(message_input_empty, "Input file is empty: ", input_path);
    else if (length > largest_input)
        print_message_about(message_input_too_large, "Input file too large: ", input_path);
    return length;
}

}  // namespace

int run_blobfold(int argc, char* argv[])
{
    forget_messages();
    print_header();
    if (argc != 4) {
        print_message(message_missing_parameters, "Missing parameters.");
        return exit_failure;
    }
    const char* input_path = argv[1];
    const char* listing_path = argv[2];
    const char* label = argv[3];
    if (!label_is_valid(label)) {
        print_invalid_label(label);
        return exit_failure;
    }
    // Appending to the input itself would destroy the sound effect.
    if (same_file(listing_path, input_path)) {
        print_message_about(message_listing_is_input, "Output file is the input file: ", listing_path);
        return exit_failure;
    }

    std::printf("input file: %s\n", input_path);
    std::FILE* input = open_input(input_path);
    if (input == nullptr)
        return exit_failure;
    std::int64_t measured_length = measure_input(input, input_path);
    if (measured_length <= 0 || measured_length > largest_input) {
        std::fclose(input);
        return exit_failure;
    }
    std::int32_t input_length = static_cast<std::int32_t>(measured_length);
    std::printf("input file length: %d bytes\n", input_length);
    std::printf("output file: %s\n", listing_path);
    std::printf("soundfx label: %s\n", label);

    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(input_length)));
    if (buffer == nullptr) {
        std::fclose(input);
        print_message(message_no_memory,
                      ("Error allocating buffer memory " + std::to_string(input_length) + " bytes").c_str());
        return exit_failure;
    }
    bool loaded = load_input(input, input_length, buffer);
    std::fclose(input);
    if (!loaded) {
        std::free(buffer);
        print_message(message_short_read, "error reading file into buffer");
        return exit_failure;
    }
    std::printf("bytes read: %d\n", input_length);

    listing_result listing = write_listing(listing_path, label, buffer, input_length);
    std::printf("lines written: %d\n", listing.lines_written);
    std::free(buffer);
    return listing.outcome == listing_appended ? exit_success : exit_failure;
}
