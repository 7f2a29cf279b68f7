// The page's way into one program: the same run as the command line's main,
// then a flush. The page's standard output is no terminal, so stdio holds
// back what Blobfold prints until the buffer fills or the process ends, and
// this process does not end between runs.
//
// PROGRAM_RUN names run_tonewright or run_blobfold; run_sequence.h is the one
// of that program, found through its include path.

#include "run_sequence.h"

#include <cstdio>
#include <emscripten/emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE int web_run(int argc, char* argv[])
{
    int status = PROGRAM_RUN(argc, argv);
    std::fflush(stdout);
    return status;
}
