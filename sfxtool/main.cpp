// Blobfold: appends a binary file, such as a sound effect, to an assembler
// listing as a label and "fcb" lines. The run, step by step, is in
// run_sequence.cpp.
//
//   Blobfold <binfilename> <asmfilename> <labelname>

#include "run_sequence.h"

#ifdef _WIN32
// Arguments are taken as given: no wildcard expansion at start-up.
int _dowildcard = 0;
#endif

int main(int argc, char* argv[])
{
    return run_blobfold(argc, argv);
}
