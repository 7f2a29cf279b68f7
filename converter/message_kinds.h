#pragma once
// Every caution, warning and error the converter prints is of a kind named
// in one table. A run notes the kinds it printed and the line of the error
// that ended it, so a program that runs the converter (the page, Toneproof)
// learns what happened from the kind, never from the wording of a line.
//
// State of a run: the kinds printed and the error's line; forget_messages
// sets them back.

enum message_kind : unsigned char {
    message_usage,                 // not exactly one argument
    message_output_names,          // the output names would leave the folder or split a character
    message_output_over_input,     // an output name is the input file
    message_song_too_long,         // more than 128 positions
    message_pattern_beyond_model,  // a played pattern above 127
    message_channel_count,         // a tracker id of another channel count
    message_longer_header,         // a tracker id whose header is longer
    message_other_format,          // another tracker's format, such as XM
    message_unknown_tracker_id,
    message_ends_early,
    message_more_than_one_loop,
    message_loop_beyond_song,
    message_too_low,
    message_lost,
    message_io_failure,            // a failed open, read, write or close: "Runtime error"
    message_kind_count,
};

enum message_severity : unsigned char {
    severity_caution,  // " >> Caution:", the status stays 0
    severity_warning,  // "*** Attention:", the status stays 0
    severity_error,    // the run ends with a status other than 0
};

struct message_kind_entry {
    const char* name;  // stable, for programs that read the kinds
    message_severity severity;
};

extern const message_kind_entry message_kinds[message_kind_count];

// "caution", "warning" or "error".
const char* severity_name(message_severity severity);

void forget_messages();
void note_message(message_kind kind, const char* line);
bool message_was_printed(message_kind kind);

// The line that says why the run ended with an error; empty when none did.
const char* refusal_reason();
