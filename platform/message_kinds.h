#pragma once
// Every caution, warning and error a program prints is of a kind named in
// the program's own table (tonewright/message_kinds.h,
// blobfold/message_kinds.h). A run notes the kinds it printed and the line
// of the error that ended it, so a program that runs another (the page)
// learns what happened from the kind, never from the wording of a line.
//
// This is what such a program reads, the same for each: each program's
// header completes the kinds and sizes the table, and each program defines
// the table and the functions.

enum message_kind : unsigned char;  // each program's own list

enum message_severity : unsigned char {
    severity_caution,  // the run goes on, its status stays 0
    severity_warning,  // the run goes on, its status stays 0
    severity_error,    // the run ends with a status other than 0
};

struct message_kind_entry {
    const char* name;  // stable, for programs that read the kinds
    message_severity severity;
};

// In the order of the program's kinds.
extern const message_kind_entry message_kinds[];

// "caution", "warning" or "error".
const char* severity_name(message_severity severity);

// A run starts with no kind printed and no reason.
void forget_messages();
bool message_was_printed(message_kind kind);

// The line that says why the run ended with an error; empty when none did.
const char* refusal_reason();
