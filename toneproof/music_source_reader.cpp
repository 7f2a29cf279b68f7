#include "toneproof/music_source.h"

#include "platform/file_system.h"
#include "platform/io_error.h"
#include "toneproof/refusal.h"
#include "tracker/row_bytes.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

// A line is read in three fields: an optional label (in the first column, or
// anywhere when a colon follows it), a directive, then its values separated
// by commas:
//
//   directive  values                              defines
//   EQU        one number                          the label's value
//   FDB        numbers up to $FFFF, or names       words: script entries, envelopes
//   FCB        numbers up to $FF                   bytes: a block's rows
//
// The script's FDB words come in threes: the pattern's label, then two words
// of the driver's. A block is its label, two FDB words, then FCB bytes up to
// and including the end marker.

namespace {

// The names the driver looks for are the row bytes' (tracker/row_bytes.h).
// A prefixed copy (Toneproof --prefix) puts one prefix before each of them:
// title_songLength, title_script.
// Music for an 8-bit machine takes kilobytes: a larger file is no music
// source (a device, noise), refused before it fills the memory.
constexpr std::size_t largest_music_source = 16u << 20;
// One pass of a song that plays more rows than 65,536 positions of 64 rows
// is refused rather than followed row by row through the memory.
constexpr std::size_t most_played_rows = 65536u * 64u;
constexpr char byte_order_mark[] = "\xEF\xBB\xBF";
constexpr unsigned largest_byte = 0xFF;
constexpr unsigned largest_word = 0xFFFF;
constexpr int envelope_count = 2;
constexpr int script_words = 3;

enum directive { no_directive, equ_directive, fcb_directive, fdb_directive };

// The reader's texts are views of the file's text, never copies: a song of
// thousands of lines keeps no line, label or value twice.
struct value {
    bool is_name;
    std::string_view text;  // as written: the name, when it is one
    unsigned number;        // when it is a number
    std::size_t offset;
};

struct statement {
    std::string_view label;
    std::size_t label_offset;
    directive kind;
    std::vector<value> values;
    int line;
};

// Where the reader stands: the file, the line being read, and what it holds so far.
struct reading {
    music_source source;
    int line;
    std::map<std::string, int, std::less<>> defined;  // every label and equate, with its line
    std::map<std::string, int, std::less<>> block_of; // label to block index
    std::string prefix;                  // before the driver's names: "" but in a prefixed copy
    bool has_song_length;
    bool has_loop_position;
    bool has_script;
    // The section the data lines belong to: nothing, the script, a label
    // whose data has not begun (its first data makes it a block), a block.
    enum { in_nothing, in_script, in_label, in_block } section;
    std::string section_label;
    int section_line;
    std::vector<std::string> labels_before;  // labels with no data before this one: the same address
    std::vector<value> script_words;
    std::vector<int> script_word_lines;
    // The block being read: its envelope words and where its rows stand.
    int envelopes_read;
    enum { row_start, row_notes, row_speed, block_ended } row_state;
    driver_row row;
    bool row_is_empty;
};

reading at;

[[noreturn]] void refuse_line(const std::string& reason)
{
    refuse(exit_refused, at.source.path, at.line, reason);
}

[[noreturn]] void refuse_file(int line, const std::string& reason)
{
    refuse(exit_refused, at.source.path, line, reason);
}

std::string hex_byte(unsigned number)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", number);
    return text;
}

bool is_blank(char character)
{
    return character == ' ' || character == '\t';
}

bool starts_name(char character)
{
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character == '_';
}

bool continues_name(char character)
{
    return starts_name(character) || (character >= '0' && character <= '9') || character == '.';
}

bool same_word(std::string_view word, const char* directive_name)
{
    if (word.size() != std::strlen(directive_name))
        return false;
    for (std::size_t index = 0; index < word.size(); ++index)
        if ((word[index] | 0x20) != (directive_name[index] | 0x20))
            return false;
    return true;
}

directive directive_of(std::string_view word)
{
    if (same_word(word, "fcb"))
        return fcb_directive;
    if (same_word(word, "fdb"))
        return fdb_directive;
    if (same_word(word, "equ"))
        return equ_directive;
    return no_directive;
}

// "$" hexadecimal, "%" binary, or decimal digits; anything above a word is
// kept as one past it, so the range check says so.
bool read_number(std::string_view text, unsigned& number)
{
    unsigned base = 10;
    std::size_t first = 0;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        first = 1;
    } else if (!text.empty() && text[0] == '%') {
        base = 2;
        first = 1;
    }
    if (first == text.size())
        return false;
    unsigned long total = 0;
    for (std::size_t index = first; index < text.size(); ++index) {
        char character = text[index];
        unsigned digit;
        if (character >= '0' && character <= '9')
            digit = static_cast<unsigned>(character - '0');
        else if ((character | 0x20) >= 'a' && (character | 0x20) <= 'f')
            digit = static_cast<unsigned>((character | 0x20) - 'a' + 10);
        else
            return false;
        if (digit >= base)
            return false;
        total = total * base + digit;
        if (total > largest_word)
            total = largest_word + 1;
    }
    number = static_cast<unsigned>(total);
    return true;
}

value read_value(std::string_view line, std::size_t begin, std::size_t end, std::size_t line_offset)
{
    while (begin < end && is_blank(line[begin]))
        ++begin;
    while (end > begin && is_blank(line[end - 1]))
        --end;
    std::string_view text = line.substr(begin, end - begin);
    value read{false, text, 0, line_offset + begin};
    if (text.empty())
        refuse_line("a value is missing between two commas, or after the last");
    if (starts_name(text[0])) {
        for (char character : text)
            if (!continues_name(character))
                refuse_line("\"" + std::string(text) + "\" is neither a number nor a name");
        read.is_name = true;
        return read;
    }
    if (!read_number(text, read.number))
        refuse_line("\"" + std::string(text) +
                    "\" is neither a number ($hex, %binary or decimal) nor, in an FDB, a name");
    return read;
}

std::size_t skip_blanks(std::string_view line, std::size_t at_column)
{
    while (at_column < line.size() && is_blank(line[at_column]))
        ++at_column;
    return at_column;
}

std::size_t name_end(std::string_view line, std::size_t begin)
{
    std::size_t end = begin;
    while (end < line.size() && continues_name(line[end]))
        ++end;
    return end;
}

// One line, its comment cut off, in its three fields.
statement read_statement(std::string_view line, std::size_t line_offset)
{
    statement read{"", 0, no_directive, {}, at.line};
    std::size_t first = skip_blanks(line, 0);
    if (first < line.size() && line[first] == '*')
        return read;
    std::size_t comment = line.find(';');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::size_t column = 0;
    if (!line.empty() && !is_blank(line[0])) {
        if (!starts_name(line[0]))
            refuse_line("cannot read this line: a label starts with a letter or _");
        column = name_end(line, 0);
        read.label = line.substr(0, column);
        read.label_offset = line_offset;
        if (column < line.size() && line[column] == ':')
            ++column;
    }
    column = skip_blanks(line, column);
    if (column == line.size())
        return read;
    std::size_t word_end = name_end(line, column);
    std::string_view word = line.substr(column, word_end - column);
    // An indented label: "  script:", or a name before EQU.
    std::size_t after_word = skip_blanks(line, word_end);
    bool colon_follows = word_end < line.size() && line[word_end] == ':';
    bool equ_follows = directive_of(line.substr(after_word, name_end(line, after_word) - after_word)) == equ_directive;
    if (read.label.empty() && !word.empty() && starts_name(word[0]) && directive_of(word) == no_directive &&
        (colon_follows || equ_follows)) {
        read.label = word;
        read.label_offset = line_offset + column;
        column = skip_blanks(line, colon_follows ? word_end + 1 : word_end);
        if (column == line.size())
            return read;
        word_end = name_end(line, column);
        word = line.substr(column, word_end - column);
    }
    read.kind = directive_of(word);
    if (read.kind == no_directive)
        refuse_line("cannot read this line: \"" + std::string(word.empty() ? line.substr(column, 12) : word) +
                    "\" is no directive of a music source (FCB, FDB, EQU)");
    if (word_end < line.size() && !is_blank(line[word_end]))
        refuse_line("cannot read this line: a blank follows " + std::string(word));
    column = skip_blanks(line, word_end);
    if (column == line.size())
        refuse_line(std::string(word) + " without a value");
    for (std::size_t begin = column;;) {
        std::size_t comma = line.find(',', begin);
        std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        std::size_t inner = skip_blanks(line, begin);
        std::size_t last = end;
        while (last > inner && is_blank(line[last - 1]))
            --last;
        auto value_end = line.begin() + static_cast<std::ptrdiff_t>(last);
        if (std::find_if(line.begin() + static_cast<std::ptrdiff_t>(inner), value_end, is_blank) != value_end)
            refuse_line("cannot read this line: values are separated by commas");
        read.values.push_back(read_value(line, begin, end, line_offset));
        if (comma == std::string_view::npos)
            break;
        begin = comma + 1;
    }
    return read;
}

void define(std::string_view label, std::size_t offset)
{
    auto earlier = at.defined.find(label);
    if (earlier != at.defined.end())
        refuse_line("the label " + std::string(label) + " is defined twice (first on line " +
                    std::to_string(earlier->second) + ")");
    at.defined.emplace(label, at.line);
    at.source.names.push_back({offset, label.size(), true});
}

void check_note_byte(std::uint8_t byte)
{
    if ((byte & drum_bit) == 0 && (byte & note_bits) > highest_note_byte)
        refuse_line("the note byte " + hex_byte(byte) + " is above $3B (H-7)");
}

// One byte of a block, as the driver reads it.
void read_row_byte(std::uint8_t byte)
{
    pattern_block& block = at.source.blocks.back();
    driver_row& row = at.row;
    switch (at.row_state) {
    case reading::block_ended:
        refuse_line("bytes after the end marker of " + block.label + ", before the next label");
    case reading::row_start:
        row = driver_row{0, {0, 0, 0}, 0, at.line};
        at.row_is_empty = byte == empty_row_byte;
        if (!at.row_is_empty) {
            check_note_byte(byte);
            row.notes[row.note_count++] = byte;
        }
        at.row_state = at.row_is_empty || (byte & continuation_bit) == 0 ? reading::row_speed : reading::row_notes;
        break;
    case reading::row_notes:
        if (row.note_count == driver_voice_count)
            refuse_line("more than three note bytes in a row: the driver has three voices");
        check_note_byte(byte);
        row.notes[row.note_count++] = byte;
        if ((byte & continuation_bit) == 0)
            at.row_state = reading::row_speed;
        break;
    case reading::row_speed:
        if (at.row_is_empty && byte == end_marker_byte) {
            at.row_state = reading::block_ended;
            break;
        }
        if (byte == 0 || (byte & continuation_bit) != 0)
            refuse_line("the speed byte " + hex_byte(byte) + " is not 1 to $7F frames" +
                        (byte == end_marker_byte ? " (the end marker is $00, $80)" : ""));
        row.speed = byte;
        block.rows.push_back(row);
        at.row_state = reading::row_start;
        break;
    }
    block.bytes.push_back(byte);
}

// The section under the last label is complete: its script words whole, its
// block ended by its end marker.
void end_section()
{
    if (at.section == reading::in_script && at.script_words.size() % script_words != 0)
        refuse_file(at.script_word_lines.back(),
                    "a script entry is three words: its pattern, then the driver's two (such as part1, init_part1)");
    if (at.section == reading::in_block && at.row_state != reading::block_ended)
        refuse_file(at.section_line, "the block " + at.section_label +
                                         " has no end marker ($00, $80): the driver would read on into what follows");
    at.section = reading::in_nothing;
}

void start_section(const statement& line)
{
    if (at.section == reading::in_label)
        at.labels_before.push_back(at.section_label);
    else
        at.labels_before.clear();
    end_section();
    bool is_script = line.label == at.prefix + script_name;
    at.section_label = line.label;
    at.section_line = line.line;
    at.has_script = at.has_script || is_script;
    at.section = is_script ? reading::in_script : reading::in_label;
}

void read_equate(const statement& line)
{
    if (line.values.size() != 1 || line.values[0].is_name)
        refuse_line("EQU takes one number");
    int number = static_cast<int>(line.values[0].number);
    if (number > static_cast<int>(largest_word))
        refuse_line("the value is above $FFFF");
    if (line.label == at.prefix + song_length_name) {
        at.has_song_length = true;
        at.source.song_length = number;
        at.source.song_length_line = line.line;
    } else if (line.label == at.prefix + loop_position_name) {
        at.has_loop_position = true;
        at.source.loop_position = number;
        at.source.loop_position_line = line.line;
    }
}

// An FDB word: a name, whose place is kept for the prefix, or a number
// that fits a word.
void read_word(const value& word)
{
    if (word.is_name) {
        at.source.names.push_back({word.offset, word.text.size(), false});
        return;
    }
    if (word.number > largest_word)
        refuse_line("the value is above $FFFF");
}

void read_script_words(const statement& line)
{
    if (line.kind != fdb_directive)
        refuse_line("the script holds FDB words: a pattern's label, then the driver's two");
    for (const value& word : line.values) {
        read_word(word);
        at.script_words.push_back(word);
        at.script_word_lines.push_back(line.line);
    }
}

// The first data under a label other than the script makes it a block; the
// labels just before it with no data of their own name it too.
void start_block()
{
    for (const std::string& label : at.labels_before)
        at.block_of[label] = static_cast<int>(at.source.blocks.size());
    at.labels_before.clear();
    at.block_of[at.section_label] = static_cast<int>(at.source.blocks.size());
    at.source.blocks.push_back(pattern_block{at.section_label, at.section_line, {}, {}, {}, false});
    at.section = reading::in_block;
    at.envelopes_read = 0;
    at.row_state = reading::row_start;
}

void read_block_data(const statement& line)
{
    pattern_block& block = at.source.blocks.back();
    if (line.kind == fdb_directive) {
        if (at.envelopes_read + static_cast<int>(line.values.size()) > envelope_count)
            refuse_line("a block holds two FDB words, its envelopes, then FCB bytes");
        for (const value& word : line.values) {
            read_word(word);
            block.envelopes[at.envelopes_read++] = word.is_name ? std::string(word.text) : std::to_string(word.number);
        }
        return;
    }
    if (at.envelopes_read < envelope_count)
        refuse_line("a block starts with two FDB words, its envelopes, before its FCB bytes");
    for (const value& byte : line.values) {
        if (byte.is_name)
            refuse_line("\"" + std::string(byte.text) + "\" is no number: FCB holds bytes");
        if (byte.number > largest_byte)
            refuse_line("the value " + std::string(byte.text) + " is above 255: FCB holds bytes");
        read_row_byte(static_cast<std::uint8_t>(byte.number));
    }
}

void read_data(const statement& line)
{
    if (at.section == reading::in_label)
        start_block();
    if (at.section == reading::in_nothing)
        refuse_line("data that no label names (a label heads each block)");
    if (at.section == reading::in_script)
        read_script_words(line);
    else
        read_block_data(line);
}

void read_line(const statement& line)
{
    if (line.kind == equ_directive) {
        if (line.label.empty())
            refuse_line("EQU needs a label");
        define(line.label, line.label_offset);
        read_equate(line);
        return;
    }
    if (!line.label.empty()) {
        define(line.label, line.label_offset);
        start_section(line);
    }
    if (line.kind != no_directive)
        read_data(line);
}

// The script's words in threes, each naming a block of the file.
void resolve_script()
{
    for (std::size_t word = 0; word < at.script_words.size(); word += script_words) {
        int line = at.script_word_lines[word];
        const value& pattern = at.script_words[word];
        if (!pattern.is_name)
            refuse_file(line, "a script entry names its pattern by its label");
        auto block = at.block_of.find(pattern.text);
        std::string name(pattern.text);
        if (block == at.block_of.end())
            refuse_file(line, at.defined.count(pattern.text) != 0
                                  ? "the script entry names " + name + ", which holds no pattern block"
                                  : "the script entry names " + name + ", which the file does not define");
        script_entry entry{{pattern.offset, pattern.text.size()}, {}, block->second, line};
        for (int index = 0; index < 2; ++index) {
            const value& word_value = at.script_words[word + 1 + static_cast<std::size_t>(index)];
            entry.words[index] = {word_value.offset, word_value.text.size()};
        }
        at.source.blocks[static_cast<std::size_t>(block->second)].named_by_script = true;
        at.source.script.push_back(entry);
    }
}

void check_song()
{
    if (!at.has_song_length)
        refuse_file(0, "no songLength equate: the driver needs the song's length");
    if (!at.has_loop_position)
        refuse_file(0, "no loopPosition equate: the driver needs where the song loops to");
    if (!at.has_script)
        refuse_file(0, "no script label: the driver needs the song's positions");
    music_source& source = at.source;
    if (source.song_length > static_cast<int>(source.script.size()))
        refuse_file(source.song_length_line, "songLength " + std::to_string(source.song_length) +
                                                 " is beyond the script's " + std::to_string(source.script.size()) +
                                                 " entries");
    if (source.song_length > 0 && source.loop_position >= source.song_length)
        refuse_file(source.loop_position_line, "loopPosition " + std::to_string(source.loop_position) +
                                                   " is not a position of the song (songLength " +
                                                   std::to_string(source.song_length) + ")");
}

// One pass of the song, row by row, is what the proof and the preview follow.
void check_played_rows()
{
    const music_source& source = at.source;
    std::size_t rows = 0;
    for (int position = 0; position < source.song_length; ++position) {
        int block = source.script[static_cast<std::size_t>(position)].block;
        rows += source.blocks[static_cast<std::size_t>(block)].rows.size();
    }
    if (rows > most_played_rows)
        refuse_file(source.song_length_line, "one pass of the song plays " + std::to_string(rows) +
                                                 " rows, more than 65536 positions of 64 rows");
}

// Names the file defines are marked as such wherever they stand.
void mark_defined_names()
{
    std::string_view text = at.source.text;
    for (name_place& place : at.source.names)
        place.defined_here = at.defined.count(text.substr(place.offset, place.length)) != 0;
}

// The line that starts at line_start, without its line end; where the next starts.
std::string_view line_at(std::string_view text, std::size_t line_start, std::size_t& next_start)
{
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos)
        line_end = text.size();
    next_start = line_end + 1;
    std::string_view line = text.substr(line_start, line_end - line_start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos)
        refuse_line("cannot read this line: it holds a NUL byte (is this a music source?)");
    return line;
}

// A text editor may start the file with UTF-8's byte order mark.
std::size_t text_start(const std::string& text)
{
    return text.compare(0, std::strlen(byte_order_mark), byte_order_mark) == 0 ? std::strlen(byte_order_mark) : 0;
}

// The prefix of the song's names: what the equate with the shortest name
// ending in songLength holds before it (the first of the shortest), none for
// songLength itself. A line that cannot be read ends the search; the reading
// proper refuses it.
std::string find_prefix(const std::string& text)
{
    bool found = false;
    std::string prefix;
    for (std::size_t line_start = text_start(text), next_start; line_start < text.size(); line_start = next_start) {
        ++at.line;
        statement line;
        try {
            line = read_statement(line_at(text, line_start, next_start), line_start);
        } catch (const refusal&) {
            break;
        }
        std::size_t length = line.label.size();
        std::size_t suffix = std::strlen(song_length_name);
        if (line.kind != equ_directive || length < suffix ||
            line.label.compare(length - suffix, suffix, song_length_name) != 0)
            continue;
        if (length == suffix)
            return "";
        if (!found || length - suffix < prefix.size())
            prefix = line.label.substr(0, length - suffix);
        found = true;
    }
    return prefix;
}

}  // namespace

music_source parse_music_source(const std::string& text, const std::string& path)
{
    at = reading{};
    at.source.path = path;
    at.prefix = find_prefix(text);
    at.source.script_label = at.prefix + script_name;
    at.line = 0;
    at.source.text = text;
    for (std::size_t line_start = text_start(text), next_start; line_start < text.size(); line_start = next_start) {
        ++at.line;
        read_line(read_statement(line_at(text, line_start, next_start), line_start));
    }
    end_section();
    resolve_script();
    check_song();
    check_played_rows();
    mark_defined_names();
    music_source source = std::move(at.source);
    at = reading{};
    return source;
}

music_source read_music_source(const std::string& path)
{
    errno = 0;
    std::FILE* file = open_file(path.c_str(), "rb");
    if (file == nullptr)
        refuse(exit_refused, path, 0, std::strerror(last_error_number()));
    // Some systems open a folder for reading like a file; it is no music source.
    if (look_up_open_file(file).directory) {
        std::fclose(file);
        refuse(exit_refused, path, 0, std::strerror(EISDIR));
    }
    // A file's size, when it has one, is what the text takes: read whole
    // without growing it step by step.
    std::string text;
    file_facts facts = look_up_open_file(file);
    if (facts.regular && facts.size > 0)
        text.reserve(static_cast<std::size_t>(std::min<std::int64_t>(facts.size, largest_music_source + 1)));
    char chunk[65536];
    std::size_t count;
    errno = 0;
    while (text.size() <= largest_music_source && (count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, count);
    bool failed = std::ferror(file) != 0;
    int error = last_error_number();
    std::fclose(file);
    if (failed)
        refuse(exit_refused, path, 0, std::strerror(error));
    if (text.size() > largest_music_source)
        refuse(exit_refused, path, 0, "larger than 16 MiB: no music source is (is this a music source?)");
    return parse_music_source(text, path);
}

int block_size(const pattern_block& block)
{
    return envelope_bytes + static_cast<int>(block.bytes.size());
}

int script_size(const music_source& source)
{
    return script_entry_bytes * static_cast<int>(source.script.size());
}

long total_size(const music_source& source)
{
    long total = script_size(source);
    for (const pattern_block& block : source.blocks)
        total += block_size(block);
    return total;
}
