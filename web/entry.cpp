// The page's way into one program: the same run as the command line's main,
// then a flush. The page's standard output is no terminal, so stdio holds
// back what Blobfold prints until the buffer fills or the process ends, and
// this process does not end between runs.
//
// PROGRAM_RUN names run_tonewright or run_blobfold; PROGRAM_SEQUENCE that
// program's run_sequence.h, and PROGRAM_MESSAGES its message_kinds.h, which
// completes what platform/message_kinds.h declares for each program alike.

#include PROGRAM_MESSAGES
#include PROGRAM_SEQUENCE
#include "web/json_text.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <string>

namespace {

std::string messages;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int web_run(int argc, char* argv[])
{
    int status = PROGRAM_RUN(argc, argv);
    std::fflush(stdout);
    return status;
}

// The program's own table of message kinds, and what the last run printed,
// as JSON: {"kinds": {name: severity, ...}, "printed": [name, ...], "reason": line}.
// The reason is the line that says why the run ended with an error, "" when
// it did not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_messages()
{
    std::string kinds;
    std::string printed;
    for (int kind = 0; kind < message_kind_count; ++kind) {
        const message_kind_entry& entry = message_kinds[kind];
        kinds += (kinds.empty() ? "" : ", ") + json_text(entry.name) + ": " + json_text(severity_name(entry.severity));
        if (message_was_printed(static_cast<message_kind>(kind)))
            printed += (printed.empty() ? "" : ", ") + json_text(entry.name);
    }
    messages = "{\"kinds\": {" + kinds + "}, \"printed\": [" + printed + "], \"reason\": " +
               json_text(refusal_reason()) + "}";
    return messages.c_str();
}
