// Tonewright: converts a four-channel module into a report (<name>txt) and
// music source for the sound driver (<name>asm), beside the input file. The
// run, step by step, is in run_sequence.cpp.

#include "tonewright/run_sequence.h"

#ifdef _WIN32
#include "platform/windows_unicode.h"

// The argument is taken as given: no wildcard expansion at start-up.
int _dowildcard = 0;

// Windows gives the command line in UTF-16: every name, in any script, is
// taken whole and passed on as UTF-8.
int wmain(int argc, wchar_t* argv[])
{
    return end_windows_program(run_tonewright(argc, start_windows_program(argc, argv)));
}
#else
int main(int argc, char* argv[])
{
    return run_tonewright(argc, argv);
}
#endif
