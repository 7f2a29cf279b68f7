#pragma once
// Every line with which Blobfold refuses or fails a run is of a kind named in
// one table. A run notes the kind and the line, so a program that runs
// Blobfold (the page) learns what went wrong from the kind, never from the
// wording, and can show the line that says why.
//
// State of a run: the kind and line noted; forget_messages sets them back.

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

// Blobfold has no cautions or warnings: each of its messages ends the run.
enum message_severity : unsigned char {
    severity_error,
};

struct message_kind_entry {
    const char* name;  // stable, for programs that read the kinds
    message_severity severity;
};

extern const message_kind_entry message_kinds[message_kind_count];

// "caution", "warning" or "error".
const char* severity_name(message_severity severity);

void forget_messages();

// Prints the line, with its line end, and notes it as the reason of the run's end.
void print_message(message_kind kind, const char* line);

bool message_was_printed(message_kind kind);

// The line that says why the run failed; empty when it did not.
const char* refusal_reason();
