// Blobfold: appends a binary file, such as a sound effect, to an assembler
// listing as a label and "fcb" lines. The run, step by step, is in
// run_sequence.cpp.
//
//   Blobfold <binfilename> <asmfilename> <labelname>

#include "blobfold/run_sequence.h"

#ifdef _WIN32
#include "platform/windows_unicode.h"

// Arguments are taken as given: no wildcard expansion at start-up.
int _dowildcard = 0;

// Windows gives the command line in UTF-16: every name and label, in any
// script, is taken whole and passed on as UTF-8.
int wmain(int argc, wchar_t* argv[])
{
    return end_windows_program(run_blobfold(argc, start_windows_program(argc, argv)));
}
#else
int main(int argc, char* argv[])
{
    return run_blobfold(argc, argv);
}
#endif
