/*
 * Runs Blobfold from its arguments to the listing, printing each step as it goes. It checks the
 * argument count and that the listing is not the input, measures the input, reads it whole into a
 * heap buffer, then hands it to the listing writer. Each failure before the write returns
 * exit_failure at once.
 */
#include "run_sequence.h"

#include "input_file.h"
#include "listing_writer.h"
#include "same_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int exit_success = 0;
constexpr int exit_failure = -1;  // all bits set; a shell shows 255
constexpr std::int64_t largest_input = INT32_MAX;  // the byte count is a signed 32-bit number

void print_header()
{
    std::printf("Blobfold - a utility for convert bin files to asm code.\n");
    std::printf("Valid Syntax is: Blobfold <binfilename> <asmfilename> <labelname>\n");
    std::printf("\n");
}

}  // namespace

int run_blobfold(int argc, char* argv[])
{
    print_header();
    if (argc != 4) {
        std::printf("Missing parameters.\n");
        return exit_failure;
    }
    const char* input_path = argv[1];
    const char* listing_path = argv[2];
    const char* label = argv[3];
    // Appending to the input itself would destroy the sound effect.
    if (same_file(listing_path, input_path)) {
        std::printf("Output file is the input file: %s\n", listing_path);
        return exit_failure;
    }

    std::printf("input file: %s\n", input_path);
    std::int64_t probed_length = probe_input_size(input_path);
    // For -1 the probe has already said why. An empty input also ends here, with no line of its
    // own.
    if (probed_length <= 0)
        return exit_failure;
    if (probed_length > largest_input) {
        std::printf("Input file too large: %s\n", input_path);
        return exit_failure;
    }
    // The check above keeps the length within 32 bits, so the cast keeps it whole.
    std::int32_t input_length = static_cast<std::int32_t>(probed_length);
    std::printf("input file length: %d bytes\n", input_length);
    std::printf("output file: %s\n", listing_path);
    std::printf("soundfx label: %s\n", label);

    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(input_length)));
    if (buffer == nullptr) {
        std::printf("Error allocating buffer memory %d bytes\n", input_length);
        return exit_failure;
    }
    std::int32_t length_read = load_input(input_path, input_length, buffer);
    // 0 means the read came up short and -1 that the file could not be opened. The buffer is freed
    // on either path.
    if (length_read <= 0) {
        std::free(buffer);
        std::printf("error reading file into buffer\n");
        return exit_failure;
    }
    std::printf("bytes read: %d\n", length_read);

    listing_result listing = write_listing(listing_path, label, buffer, length_read);
    // Only a failure after the listing was opened is reported here.
    if (listing.opened && !listing.written)
        std::printf("Error writing file %s\n", listing_path);
    // Printed whatever the outcome, 0 included.
    std::printf("lines written: %d\n", listing.lines_written);
    std::free(buffer);
    // Success needs the listing both opened and fully written.
    return listing.opened && listing.written ? exit_success : exit_failure;
}
