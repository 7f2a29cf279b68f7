/*
 * Sorts a module's four-byte tracker id into a kind for the reader. classify_tracker_id tries the
 * fixed four-channel list, then the longer-header id, then channels_named_by. That function tries
 * the named table, then the "nCHN" form, then the "nnCH"/"nnCN" form. printable_tracker_id only
 * prepares an id for display.
 */
#include "tracker/tracker_id.h"

#include <cstring>

namespace {

constexpr std::size_t id_length = 4;

const char* const four_channel_ids[] = {"M.K.", "M!K!", "M&K!", "FLT4", "4CHN", "04CH", "04CN",
                                        "N.T.", "TDZ4", ".M.K", "LARD", "NSMS"};

// Ids that name their channel count by a tracker's name rather than in the
// "nCHN" and "nnCH" forms.
struct named_channel_count {
    const char* id;
    int channels;
};

const named_channel_count named_channel_counts[] = {
    {"FLT8", 8}, {"OCTA", 8}, {"OKTA", 8}, {"CD81", 8}, {"CD61", 6}, {"FA06", 6},
    {"FA08", 8}, {"TDZ1", 1}, {"TDZ2", 2}, {"TDZ3", 3},
};

// Four channels, but four more bytes after the id before the patterns.
constexpr char four_bytes_longer_id[] = "FA04";

constexpr char first_printable = 32;
constexpr char last_printable = 126;

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

int digit_value(char character)
{
    return character - '0';
}

// "nCHN": n channels, n from 1 to 9.
int channels_of_one_digit_form(const char* id)
{
    // A leading '0' is refused, so "0CHN" names no count, and strcmp needs nothing after "CHN".
    if (is_digit(id[0]) && id[0] != '0' && std::strcmp(id + 1, "CHN") == 0)
        return digit_value(id[0]);
    return 0;
}

// "nnCH" and "nnCN": nn channels, nn from 01 to 99.
int channels_of_two_digit_form(const char* id)
{
    if (!is_digit(id[0]) || !is_digit(id[1]))
        return 0;
    if (std::strcmp(id + 2, "CH") != 0 && std::strcmp(id + 2, "CN") != 0)
        return 0;
    // "12CH" gives 1 * 10 + 2 = 12 channels, while "00CH" gives 0, which reads as no count.
    return digit_value(id[0]) * 10 + digit_value(id[1]);
}

}  // namespace

int channels_named_by(const short_string& id)
{
    // An id of any other length names no count, even if its first bytes match a form.
    if (id.length != id_length)
        return 0;
    for (const named_channel_count& named : named_channel_counts)
        if (std::strcmp(id.text, named.id) == 0)
            return named.channels;
    int channels = channels_of_one_digit_form(id.text);
    return channels != 0 ? channels : channels_of_two_digit_form(id.text);
}

tracker_id_kind classify_tracker_id(const short_string& id)
{
    for (const char* four_channel : four_channel_ids)
        if (std::strcmp(id.text, four_channel) == 0)
            return four_channel_id;
    if (std::strcmp(id.text, four_bytes_longer_id) == 0)
        return longer_header_id;
    // Every id in the "nCHN" or "nnCH" forms that names four is already in the list above.
    return channels_named_by(id) != 0 ? other_channel_id : unknown_id;
}

short_string printable_tracker_id(const short_string& id)
{
    short_string shown;
    clear(shown);
    for (std::size_t index = 0; index < id.length; ++index) {
        char character = id.text[index];
        // Bytes from 127 up fail either way: above 126 when char is unsigned, negative when it is
        // signed.
        bool printable = character >= first_printable && character <= last_printable;
        append_char(shown, printable ? character : '?');
    }
    return shown;
}
