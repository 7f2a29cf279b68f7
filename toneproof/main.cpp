// Toneproof: reads a music source as the sound driver reads its bytes and
// says what the driver gets, what it loses of the module, and how many bytes
// the music takes; plays it as a WAV preview; renames a song's symbols so
// several songs fit one game. The run, step by step, is in run_sequence.cpp.

#include "toneproof/run_sequence.h"

#ifdef _WIN32
#include "platform/windows_unicode.h"

// The arguments are taken as given: no wildcard expansion at start-up.
int _dowildcard = 0;

// Windows gives the command line in UTF-16: every name, in any script, is
// taken whole and passed on as UTF-8.
int wmain(int argc, wchar_t* argv[])
{
    return end_windows_program(run_toneproof(argc, start_windows_program(argc, argv)));
}
#else
int main(int argc, char* argv[])
{
    return run_toneproof(argc, argv);
}
#endif
