#pragma once
// The program's name, version and date with its author credit. The console
// banner, the first line of the report and the header comment of the music
// source all show this one text.

// The version is set once, in the build (CMakeLists.txt).
constexpr char banner_text[] = "Tonewright v" TONEWRIGHT_VERSION " - 03.08.2007 by the Tonewright developers";
