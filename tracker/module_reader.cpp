#include "tracker/module_reader.h"

#include "platform/file_system.h"
#include "platform/io_error.h"
#include "tracker/note_tables.h"
#include "tracker/reading_report.h"
#include "tracker/song.h"
#include "tracker/tracker_id.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The module file, as read here:
//
//   offset              size  content
//   0                     20  song title, padded with zero bytes
//   20 + 30 * (s - 1)     22  name of sample s (1..31)
//   42 + 30 * (s - 1)      2  sample length in words
//   44 + 30 * (s - 1)      1  finetune (low four bits)
//   45 + 30 * (s - 1)      1  volume
//   46 + 30 * (s - 1)      2  repeat start in words
//   48 + 30 * (s - 1)      2  repeat length in words
//   950                    1  song length
//   951                    1  restart byte, not used
//   952                  128  order table
//   1080                   4  tracker id, such as M.K.
//   1084        1024 a pattern  patterns 0, 1, .. highest_pattern
//
// A pattern is 64 rows of four 4-byte cells, channel 0 first. Numbers are
// big-endian. The file is read front to back, one byte per request; the
// first 1,084 bytes are read ahead, once, to tell another tracker's format
// (below), and then taken from there as from the file.
//
// Most reads are guarded: at the end of the file they are skipped and their
// destination keeps what it held. The eight bytes after each sample name are
// not guarded, so a file too short to hold the sample headers fails there.

namespace {

constexpr int title_size = 20;
constexpr int sample_name_size = 22;
constexpr int tracker_id_size = 4;
constexpr int cell_size = 4;
constexpr int tracker_id_offset = 1080;
constexpr int header_size = tracker_id_offset + tracker_id_size;

constexpr std::uint8_t high_nibble = 0xF0;
constexpr std::uint8_t low_nibble = 0x0F;
constexpr int nibble_bits = 4;
constexpr int byte_bits = 8;

// Other trackers' formats, by the marks near the start of their files: a
// file whose id at 1080 the reader does not know is looked up here, in
// this order, and the first format that matches refuses it. Read as a
// four-channel module, such a file would be refused for a reason that
// misleads (a song length above 128, say) or converted into nonsense. A
// format with two marks needs both.
struct format_mark {
    int offset;
    const char* bytes;  // none: the mark always matches
};

struct other_format {
    const char* name;
    format_mark first;
    format_mark second;
};

const other_format other_formats[] = {
    {"XM", {0, "Extended Module: "}, {37, "\x1A"}},
    {"S3M", {44, "SCRM"}, {}},
    {"IT", {0, "IMPM"}, {}},
    {"MTM", {0, "MTM"}, {}},
    {"MED", {0, "MMD0"}, {}},
    {"MED", {0, "MMD1"}, {}},
    {"MED", {0, "MMD2"}, {}},
    {"MED", {0, "MMD3"}, {}},
    {"Oktalyzer", {0, "OKTASONG"}, {}},
};

// The open module and the two places its bytes pass through. Both buffers
// keep their bytes from one read to the next, so a skipped read at the end of
// the file leaves the previous byte in place.
//
// The bytes read ahead are handed out before the stream's; the end of the
// file or a failed read met while reading ahead is met again, and reported,
// when the reader gets there, so that the run goes on as if nothing had been
// read ahead.
struct module_file {
    std::FILE* stream;
    const char* path;
    std::uint8_t name_byte;                // title, sample name and tracker id bytes
    std::uint8_t read_buffer[cell_size];   // header words, the restart byte, cells
    bool ended_early;                      // some guarded read was skipped
    std::uint8_t head[header_size];        // the bytes read ahead
    int head_length;                       // how many were read
    int head_taken;                        // how many the reader took
    bool head_ended;                       // the file ended within them
    int head_error;                        // the error number of a failed read within them, or 0
};

module_file module;

void open_module(const char* path)
{
    module = module_file{};
    module.path = path;
    errno = 0;
    module.stream = open_file(path, "rb");
    if (module.stream == nullptr)
        report_read_failure(last_error_number(), io_open, path);
}

void close_module()
{
    errno = 0;
    std::FILE* stream = module.stream;
    module.stream = nullptr;
    if (std::fclose(stream) == EOF)
        report_read_failure(last_error_number(), io_close, module.path);
}

// The next byte, or EOF at the end of the file. A failed read is reported,
// and the reading goes no further.
int take_byte()
{
    if (module.head_taken < module.head_length)
        return module.head[module.head_taken++];
    if (module.head_error != 0)
        report_read_failure(module.head_error, io_read, module.path);
    if (module.head_ended)
        return EOF;
    int next = std::getc(module.stream);
    if (next == EOF && std::ferror(module.stream))
        report_read_failure(last_error_number(), io_read, module.path);
    return next;
}

// Looks one byte ahead without taking it. Once met, the end stays: a module
// that ends early would otherwise be asked again for every byte it lacks.
bool at_end_of_module()
{
    if (module.ended_early)
        return true;
    if (module.head_taken < module.head_length)
        return false;
    int next = take_byte();
    if (next == EOF)
        return true;
    std::ungetc(next, module.stream);
    return false;
}

std::uint8_t read_byte()
{
    int next = take_byte();
    if (next == EOF)
        report_read_failure(error_read_short, io_read, module.path);
    return static_cast<std::uint8_t>(next);
}

void read_guarded(std::uint8_t& destination)
{
    if (at_end_of_module()) {
        module.ended_early = true;
        return;
    }
    destination = read_byte();
}

// Zero bytes are skipped, not taken as the end: A, B, 0, C reads as ABC.
void read_string(short_string& string, int size)
{
    clear(string);
    for (int index = 0; index < size; ++index) {
        read_guarded(module.name_byte);
        if (module.name_byte != 0)
            append_char(string, static_cast<char>(module.name_byte));
    }
}

// A count of 16-bit words, in bytes: up to 65,535 words, 131,070 bytes.
std::uint32_t read_word_as_bytes()
{
    module.read_buffer[0] = read_byte();
    module.read_buffer[1] = read_byte();
    std::uint32_t words = (static_cast<std::uint32_t>(module.read_buffer[0]) << byte_bits) | module.read_buffer[1];
    return words * 2;
}

void read_sample(sample_type& sample)
{
    read_string(sample.name, sample_name_size);
    sample.length = read_word_as_bytes();
    sample.finetune = read_byte();
    sample.finetune &= low_nibble;
    sample.volume = read_byte();
    sample.repeat_position = read_word_as_bytes();
    sample.repeat_length = read_word_as_bytes();
}

void report_words(reading_message what, const char* text)
{
    short_string words;
    clear(words);
    append(words, text);
    report_caution(what, words);
}

void append_number(short_string& string, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    append(string, digits);
}

void read_ahead()
{
    errno = 0;
    std::size_t length = std::fread(module.head, 1, header_size, module.stream);
    module.head_length = static_cast<int>(length);
    if (length == header_size)
        return;
    if (std::ferror(module.stream))
        module.head_error = last_error_number();
    else
        module.head_ended = true;
}

bool has_mark(const format_mark& mark)
{
    if (mark.bytes == nullptr)
        return true;
    int length = static_cast<int>(std::strlen(mark.bytes));
    return mark.offset + length <= module.head_length &&
           std::memcmp(module.head + mark.offset, mark.bytes, static_cast<std::size_t>(length)) == 0;
}

// The id at 1080 as the reader will take it, zero bytes skipped; a file too
// short to hold it has none.
bool has_known_tracker_id()
{
    if (module.head_length < header_size)
        return false;
    short_string id;
    clear(id);
    for (int index = tracker_id_offset; index < header_size; ++index)
        if (module.head[index] != 0)
            append_char(id, static_cast<char>(module.head[index]));
    return classify_tracker_id(id) != unknown_id;
}

// A file of another tracker's format is refused before its header is read
// as a module's. When reading ahead failed, nothing is looked for: the
// failure is reported where the reader meets it.
void refuse_other_format()
{
    read_ahead();
    if (module.head_error != 0 || has_known_tracker_id())
        return;
    for (const other_format& format : other_formats) {
        if (!has_mark(format.first) || !has_mark(format.second))
            continue;
        short_string line;
        clear(line);
        append(line, "The file is in the ");
        append(line, format.name);
        append(line, " format, not MOD: save it as a four-channel MOD module in the tracker.");
        report_refusal(reading_other_format, line);
    }
}

// The model holds 128 order positions and 128 patterns; a module that plays
// more is refused rather than read past the ends of the arrays.
void check_module_fits_model()
{
    short_string line;
    clear(line);
    if (song.song_length > position_count) {
        append(line, "The song length ");
        append_number(line, song.song_length);
        append(line, " is above 128; the module cannot be converted.");
        report_refusal(reading_song_too_long, line);
    }
    for (int position = 0; position < song.song_length; ++position) {
        std::uint8_t pattern = song.pattern_positions[position];
        if (pattern < pattern_count)
            continue;
        append(line, "Order position ");
        append_number(line, position);
        append(line, " names pattern ");
        append_number(line, pattern);
        append(line, ", above 127; the module cannot be converted.");
        report_refusal(reading_pattern_beyond_model, line);
    }
}

// Cells are read four to a row, so a module of another channel count would
// come out misaligned: it is refused before any pattern is read, as is one
// whose patterns start later than a four-channel module's. An id that no
// tracker writes earns a caution, for the file may be no module at all; it
// is converted all the same.
void check_tracker_id()
{
    tracker_id_kind kind = classify_tracker_id(song.tracker_id);
    if (kind == four_channel_id)
        return;
    short_string line;
    clear(line);
    if (kind == other_channel_id) {
        int channels = channels_named_by(song.tracker_id);
        append(line, "The module has ");
        append_number(line, channels);
        append(line, channels == 1 ? " channel (tracker id \"" : " channels (tracker id \"");
        append(line, song.tracker_id.text);
        append(line, "\"); only four-channel modules can be converted.");
        report_refusal(reading_channel_count, line);
    }
    if (kind == longer_header_id) {
        append(line, "The module has the layout of tracker id \"");
        append(line, song.tracker_id.text);
        append(line, "\", four bytes longer than a four-channel module's header; it cannot be converted.");
        report_refusal(reading_longer_header, line);
    }
    append(line, "Unknown tracker id \"");
    append(line, printable_tracker_id(song.tracker_id).text);
    append(line, "\"; the file may not be a four-channel module with 31 samples.");
    report_caution(reading_unknown_tracker_id, line);
}

//   field       value
//   instrument  (b0 AND $F0) OR (b2 >> 4)
//   period      (b0 AND $0F) * 256 + b1
//   effect      b2 AND $0F
//   effect_x    b3 >> 4
//   effect_y    b3 AND $0F
void decode_cell(const std::uint8_t bytes[cell_size], tone_type& tone)
{
    tone.instrument = static_cast<std::uint8_t>((bytes[0] & high_nibble) | (bytes[2] >> nibble_bits));
    tone.period = static_cast<std::int16_t>(((bytes[0] & low_nibble) << byte_bits) | bytes[1]);
    tone.note = find_note_index(tone.period);
    tone.effect = bytes[2] & low_nibble;
    tone.effect_x = bytes[3] >> nibble_bits;
    tone.effect_y = bytes[3] & low_nibble;
}

// The last position jump in reading order gives the loop position; every
// jump that replaces a non-zero one earns a caution.
void apply_position_jump(const tone_type& tone)
{
    if (tone.effect != position_jump)
        return;
    if (song.loop_position != 0)
        report_words(reading_more_than_one_loop, "More than one loop found in modfile, so I am taking the last one.");
    song.loop_position = static_cast<std::uint8_t>((tone.effect_x << nibble_bits) | tone.effect_y);
}

void read_pattern(int pattern)
{
    report_pattern_start(pattern);
    for (int row = 0; row < row_count; ++row) {
        report_pattern_row();
        for (int voice = 0; voice < voice_count; ++voice) {
            for (std::uint8_t& byte : module.read_buffer)
                read_guarded(byte);
            tone_type& tone = song.patterns[pattern].voices[voice].tones[row];
            decode_cell(module.read_buffer, tone);
            apply_position_jump(tone);
        }
    }
    report_pattern_end();
}

}  // namespace

void read_module(const char* input_path)
{
    clear(song.song_name);
    report_reading_file(input_path);
    open_module(input_path);
    refuse_other_format();

    report_reading_step(" Reading songName...");
    read_string(song.song_name, title_size);

    report_reading_step(" Reading Samples...");
    for (int slot = 1; slot <= sample_count; ++slot)
        read_sample(song.samples[slot]);

    report_reading_step(" Reading songLength...");
    read_guarded(song.song_length);
    read_guarded(module.read_buffer[0]);  // the restart byte, not used

    report_reading_step(" Reading Pattern Position Table...");
    for (std::uint8_t& pattern : song.pattern_positions)
        read_guarded(pattern);
    check_module_fits_model();
    find_highest_pattern();

    report_reading_step(" Reading Tracker-ID string...");
    read_string(song.tracker_id, tracker_id_size);
    check_tracker_id();

    song.loop_position = 0;
    report_reading_step(" Reading Patterns...");
    for (int pattern = 0; pattern <= song.highest_pattern; ++pattern)
        read_pattern(pattern);
    if (module.ended_early)
        report_words(reading_ends_early, "The modfile ends early; missing data repeats the last bytes read.");

    close_module();
    report_reading_step("done.");
    report_reading_step("");
}

void release_module()
{
    if (module.stream != nullptr)
        std::fclose(module.stream);
    module = module_file{};
}

void forget_module()
{
    clear_song();
    release_module();
}
