#include "blobfold/listing_writer.h"

#include "blobfold/message_kinds.h"
#include "platform/file_system.h"

#include <cstdio>
#include <cstring>
#include <string>

// The block appended for an input of n bytes, every line ending in CR LF:
//
//   <label>:
//     fcb $0,$1,$2,$3,$4,$5,$6,$7,$8,$9
//     fcb $A,$B
//
// Ten values a line, commas only between values, each value "$" and one or
// two uppercase hex digits. The listing is opened for appending, so nothing
// already there is lost. A listing whose last line lacks its line end gets
// one first, so the label starts a line of its own. A listing that holds a
// NUL byte is no text and gets nothing. Should a write or the close fail,
// the listing is cut back to what it held (or removed, when this run created
// it): it never keeps part of a block.
//
// On Windows the listing is a text stream: the runtime turns each line feed
// written into CR LF. Elsewhere it is opened as bytes and CR LF is written
// out, so both give the same listing.

namespace {

#ifdef _WIN32
constexpr char listing_mode[] = "a";
constexpr char line_end[] = "\n";
#else
constexpr char listing_mode[] = "ab";
constexpr char line_end[] = "\r\n";
#endif
constexpr char data_line_prefix[] = "  fcb ";
constexpr int values_per_line = 10;

// "$0," .. "$FF,": each byte's text with the comma that follows it inside a
// line, looked up instead of formatted. Four bytes are always copied; the
// length says how many of them count.
struct value_text {
    char text[4];
    unsigned char length;
};

struct value_table {
    value_text values[256];
};

constexpr value_table make_value_table()
{
    const char digits[] = "0123456789ABCDEF";
    value_table table{};
    for (int value = 0; value < 256; ++value) {
        value_text& entry = table.values[value];
        entry.text[0] = '$';
        if (value < 16) {
            entry.text[1] = digits[value];
            entry.text[2] = ',';
            entry.length = 3;
        } else {
            entry.text[1] = digits[value >> 4];
            entry.text[2] = digits[value & 0x0F];
            entry.text[3] = ',';
            entry.length = 4;
        }
    }
    return table;
}

constexpr value_table value_texts = make_value_table();

// Data lines are gathered here and handed to the stream a chunk at a time.
constexpr std::size_t chunk_size = 1024 * 1024;
constexpr std::size_t longest_data_line = sizeof data_line_prefix + values_per_line * 4 + sizeof line_end;

struct listing_output {
    std::FILE* file;
    char chunk[chunk_size];
    std::size_t filled;
    bool failed;
};

listing_output output;

void put_bytes(const char* bytes, std::size_t count)
{
    if (!output.failed && std::fwrite(bytes, 1, count, output.file) != count)
        output.failed = true;
}

void flush_chunk()
{
    put_bytes(output.chunk, output.filled);
    output.filled = 0;
}

// One data line of one to ten values: the comma after the last is dropped.
void add_data_line(const unsigned char* bytes, std::int32_t count)
{
    char* at = output.chunk + output.filled;
    std::memcpy(at, data_line_prefix, sizeof data_line_prefix - 1);
    at += sizeof data_line_prefix - 1;
    for (std::int32_t index = 0; index < count; ++index) {
        const value_text& value = value_texts.values[bytes[index]];
        std::memcpy(at, value.text, sizeof value.text);
        at += value.length;
    }
    --at;
    std::memcpy(at, line_end, sizeof line_end - 1);
    at += sizeof line_end - 1;
    output.filled = static_cast<std::size_t>(at - output.chunk);
}

// The listing as it was before the block: what a failed run restores.
struct listing_before {
    bool existed;
    bool regular;
    std::int64_t length;
};

// What a read of the whole listing found: a NUL byte, which no text holds
// (the listing would be a binary file, such as the sound effect named in the
// wrong place), and whether its last line lacks its line end.
struct listing_scan {
    bool holds_nul;
    bool ends_mid_line;
};

// Only a regular file is read: a device or a pipe would give no end, or
// bytes meant for another. A listing that cannot be read counts as ending
// mid-line: an empty line does no harm, a label glued to the end of a line
// does.
listing_scan scan_listing(const char* listing_path)
{
    listing_scan scan{false, false};
    file_facts facts = look_up_file(listing_path);
    if (!facts.regular || facts.size == 0)
        return scan;
    std::FILE* listing = open_file(listing_path, "rb");
    if (listing == nullptr) {
        scan.ends_mid_line = true;
        return scan;
    }
    int last = EOF;
    std::size_t count;
    while (!scan.holds_nul && (count = std::fread(output.chunk, 1, chunk_size, listing)) > 0) {
        scan.holds_nul = std::memchr(output.chunk, '\0', count) != nullptr;
        last = static_cast<unsigned char>(output.chunk[count - 1]);
    }
    scan.ends_mid_line = std::ferror(listing) != 0 || (last != EOF && last != '\n');
    std::fclose(listing);
    return scan;
}

void restore_listing(const char* listing_path, const listing_before& before)
{
    if (!before.existed)
        remove_regular_file(listing_path);
    else if (before.regular)
        cut_file(listing_path, before.length);
}

}  // namespace

listing_result write_listing(const char* listing_path, const char* label, const unsigned char* buffer,
                             std::int32_t input_length)
{
    listing_result result{listing_appended, 0};
    std::printf("Writing file %s\n", listing_path);
    listing_scan scan = scan_listing(listing_path);
    if (scan.holds_nul) {
        print_message(message_listing_not_text,
                      ("Listing file is not text (it holds a NUL byte): " + std::string(listing_path)).c_str());
        result.outcome = listing_not_text;
        return result;
    }
    listing_before before{look_up_file(listing_path).exists, false, 0};
    output.file = open_file(listing_path, listing_mode);
    if (output.file == nullptr) {
        print_message(message_listing_not_opened, ("Unable to open output file " + std::string(listing_path)).c_str());
        result.outcome = listing_not_opened;
        return result;
    }
    output.filled = 0;
    output.failed = false;
    file_facts opened = look_up_open_file(output.file);
    before.regular = opened.regular;
    before.length = opened.size;

    if (scan.ends_mid_line)
        put_bytes(line_end, sizeof line_end - 1);
    put_bytes(label, std::strlen(label));
    put_bytes(":", 1);
    put_bytes(line_end, sizeof line_end - 1);
    result.lines_written = 1;

    // 64 bits, so stepping past the last line of the largest input cannot overflow.
    for (std::int64_t index = 0; index < input_length; index += values_per_line) {
        std::int64_t remaining = input_length - index;
        add_data_line(buffer + index, static_cast<std::int32_t>(remaining < values_per_line ? remaining : values_per_line));
        result.lines_written++;
        if (output.filled + longest_data_line > chunk_size)
            flush_chunk();
    }
    flush_chunk();
    if (std::fclose(output.file) != 0)
        output.failed = true;
    if (output.failed) {
        // Cut back or removed, the listing keeps none of the block's lines.
        restore_listing(listing_path, before);
        print_message(message_listing_not_written, ("Error writing file " + std::string(listing_path)).c_str());
        result.outcome = listing_not_written;
        result.lines_written = 0;
    }
    return result;
}
