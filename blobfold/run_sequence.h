#pragma once
// Blobfold's run: the header lines, the argument checks, the input read
// whole, the block appended to the listing. Returns the exit status: 0, or
// -1 for every failure. A process may run it more than once.

int run_blobfold(int argc, char* argv[]);
