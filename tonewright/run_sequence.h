#pragma once
// The converter's run, from the console colour to the music source: one
// conversion of the module named by the single argument. Returns the exit
// status. A process may run it more than once; each run starts afresh.

int run_tonewright(int argc, char* argv[]);
