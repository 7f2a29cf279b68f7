#pragma once
// The kinds of caution, warning and error Tonewright prints, in one table
// (platform/message_kinds.h says what a program that runs it reads there).
//
// State of a run: the kinds printed and the error's line; forget_messages
// sets them back.

#include "platform/message_kinds.h"
#include "tracker/reading_report.h"

enum message_kind : unsigned char {
    message_usage,                 // not exactly one argument
    message_output_names,          // the output names would leave the folder or split a character
    message_output_over_input,     // an output name is the input file
    // Then what the module reader says, a kind for each of its messages in
    // their order (tracker/reading_report.h): the refusals of modules, then
    // the cautions. message_of names them.
    message_first_of_reading,
    message_too_low = message_first_of_reading + reading_message_count,
    message_lost,
    message_io_failure,            // a failed open, read, write or close: "Runtime error"
    message_kind_count,
};

// The kind of what the module reader says.
constexpr message_kind message_of(reading_message what)
{
    return static_cast<message_kind>(message_first_of_reading + what);
}

// A caution's line starts " >> Caution:", a warning's "*** Attention:".
extern const message_kind_entry message_kinds[message_kind_count];

void note_message(message_kind kind, const char* line);
