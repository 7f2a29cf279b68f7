#pragma once
// Every line with which Blobfold refuses or fails a run is of a kind named in
// one table (platform/message_kinds.h says what a program that runs it reads
// there). Blobfold has no cautions or warnings: each of its messages is an
// error, and ends the run.
//
// State of a run: the kind and line noted; forget_messages sets them back.

#include "platform/message_kinds.h"

enum message_kind : unsigned char {
    message_missing_parameters,
    message_invalid_label,
    message_listing_is_input,
    message_input_not_opened,
    message_input_empty,
    message_input_without_length,
    message_input_too_large,
    message_no_memory,
    message_short_read,
    message_listing_not_opened,
    message_listing_not_text,
    message_listing_not_written,
    message_kind_count,
};

extern const message_kind_entry message_kinds[message_kind_count];

// Prints the line, with its line end, and notes it as the reason of the run's end.
void print_message(message_kind kind, const char* line);
