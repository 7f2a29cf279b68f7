/*
 * Names each message kind with its severity, and keeps the run's state: which kinds were printed
 * and the latest line. forget_messages clears that state so the same process can run again.
 */
#include "blobfold/message_kinds.h"

#include <cstdio>
#include <string>

// In the order of the enumeration.
const message_kind_entry message_kinds[message_kind_count] = {
    {"missing-parameters", severity_error},
    {"invalid-label", severity_error},
    {"listing-is-input", severity_error},
    {"input-not-opened", severity_error},
    {"input-empty", severity_error},
    {"input-without-length", severity_error},
    {"input-too-large", severity_error},
    {"no-memory", severity_error},
    {"short-read", severity_error},
    {"listing-not-opened", severity_error},
    {"listing-not-text", severity_error},
    {"listing-not-written", severity_error},
};

namespace {
bool printed[message_kind_count];
std::string reason;
}

void forget_messages()
{
    for (bool& kind : printed)
        kind = false;
    reason.clear();
}

void print_message(message_kind kind, const char* line)
{
    std::printf("%s\n", line);
    printed[kind] = true;
    // Each print replaces the line, so the reason is always the latest one printed.
    reason = line;
}

bool message_was_printed(message_kind kind)
{
    return printed[kind];
}

const char* refusal_reason()
{
    // The pointer stays valid until the next print_message or forget_messages.
    return reason.c_str();
}
