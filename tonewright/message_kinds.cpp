/*
 * Holds each message kind's name and severity, indexed by the enumeration, and for each run which
 * kinds were printed and the last error line. note_message records a printed line;
 * message_was_printed and refusal_reason read the record back; forget_messages clears it for the
 * next run.
 */
#include "tonewright/message_kinds.h"

#include "tracker/short_string.h"

// In the order of the enumeration.
const message_kind_entry message_kinds[message_kind_count] = {
    {"usage", severity_error},
    {"output-names", severity_error},
    {"output-over-input", severity_error},
    {"song-too-long", severity_error},
    {"pattern-beyond-model", severity_error},
    {"channel-count", severity_error},
    {"longer-header", severity_error},
    {"other-format", severity_error},
    {"unknown-tracker-id", severity_caution},
    {"ends-early", severity_caution},
    {"more-than-one-loop", severity_caution},
    {"loop-beyond-song", severity_caution},
    {"too-low", severity_warning},
    {"lost", severity_warning},
    {"io-failure", severity_error},
};

namespace {
// Indexed by kind; printing a kind twice just sets its mark again.
bool printed[message_kind_count];
short_string reason;
}

void forget_messages()
{
    for (bool& kind : printed)
        kind = false;
    clear(reason);
}

void note_message(message_kind kind, const char* line)
{
    printed[kind] = true;
    // Only error kinds replace the reason, so a later error overwrites an earlier one while
    // cautions and warnings leave it as it was.
    if (message_kinds[kind].severity == severity_error) {
        clear(reason);
        append(reason, line);
    }
}

bool message_was_printed(message_kind kind)
{
    return printed[kind];
}

const char* refusal_reason()
{
    return reason.text;
}
