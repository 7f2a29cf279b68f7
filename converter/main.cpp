// Tonewright: converts a four-channel module into a report (<name>txt) and
// music source for the sound driver (<name>asm), beside the input file. The
// run, step by step, is in run_sequence.cpp.

#include "run_sequence.h"

#ifdef _WIN32
// The argument is taken as given: no wildcard expansion at start-up.
int _dowildcard = 0;
#endif

int main(int argc, char* argv[])
{
    return run_tonewright(argc, argv);
}
