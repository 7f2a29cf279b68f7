// Any bytes under any label: the block appended to a listing must read back
// to exactly those bytes, in exactly the listing's layout. The first input
// byte gives the label's length, the label follows, the rest is the data.

#include "blobfold/listing_writer.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string listing_path;

constexpr std::size_t longest_label = 40;
constexpr std::size_t values_per_line = 10;

std::string read_listing()
{
    std::string text;
    std::FILE* file = std::fopen(listing_path.c_str(), "rb");
    require(file != nullptr);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, got);
    std::fclose(file);
    return text;
}

int hex_digit(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

// "$" and one or two uppercase digits, no leading zero: the byte's value.
int parse_value(const std::string& text, std::size_t& at)
{
    require(at < text.size() && text[at] == '$');
    ++at;
    int value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && hex_digit(text[at]) >= 0; ++at, ++digits)
        value = value * 16 + hex_digit(text[at]);
    require(digits == 1 || (digits == 2 && text[at - 2] != '0'));
    return value;
}

// One data line from at: "  fcb ", values joined by ",", CR LF.
std::vector<std::uint8_t> parse_data_line(const std::string& text, std::size_t& at)
{
    require(text.compare(at, 6, "  fcb ") == 0);
    at += 6;
    std::vector<std::uint8_t> values;
    for (;;) {
        values.push_back(static_cast<std::uint8_t>(parse_value(text, at)));
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        break;
    }
    require(text.compare(at, 2, "\r\n") == 0);
    at += 2;
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    listing_path = make_work_file("fuzz_listing", "sounds.asm");
    silence_console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t label_size = data[0] % (longest_label + 1);
    if (label_size > size - 1)
        label_size = size - 1;
    // A label comes from the command line, so it holds no zero byte.
    std::string label(reinterpret_cast<const char*>(data + 1), label_size);
    label = label.substr(0, label.find('\0'));
    const std::uint8_t* bytes = data + 1 + label_size;
    std::size_t count = size - 1 - label_size;
    if (count == 0)
        return 0;  // an empty input never reaches the listing

    std::remove(listing_path.c_str());
    listing_result result = write_listing(listing_path.c_str(), label.c_str(), bytes, static_cast<std::int32_t>(count));
    require(result.outcome == listing_appended);
    std::size_t lines = (count + values_per_line - 1) / values_per_line;
    require(result.lines_written == static_cast<std::int32_t>(1 + lines));

    std::string text = read_listing();
    std::string label_line = label + ":\r\n";
    require(text.compare(0, label_line.size(), label_line) == 0);
    std::size_t at = label_line.size();
    std::vector<std::uint8_t> read_back;
    for (std::size_t line = 0; line < lines; ++line) {
        std::vector<std::uint8_t> values = parse_data_line(text, at);
        bool last = line + 1 == lines;
        require(last ? values.size() >= 1 && values.size() <= values_per_line : values.size() == values_per_line);
        read_back.insert(read_back.end(), values.begin(), values.end());
    }
    require(at == text.size());
    require(read_back.size() == count && std::memcmp(read_back.data(), bytes, count) == 0);
    return 0;
}
