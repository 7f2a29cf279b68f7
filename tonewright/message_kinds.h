#pragma once
// The kinds of caution, warning and error Tonewright prints, in one table
// (platform/message_kinds.h says what a program that runs it reads there).
//
// State of a run: the kinds printed and the error's line; forget_messages
// sets them back.

#include "platform/message_kinds.h"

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

// A caution's line starts " >> Caution:", a warning's "*** Attention:".
extern const message_kind_entry message_kinds[message_kind_count];

void note_message(message_kind kind, const char* line);
