#pragma once
// What reading a module can say: that it has started, how far it has got,
// a caution about the module, why the module is refused, and a failed
// operation on its file. The reader says it here and prints nothing, nor
// ends a run itself; each program that reads modules defines these
// functions, as each build defines platform/'s: Tonewright prints them as
// its console lines and ends its run on a refusal or a failure
// (tonewright/reading_lines.cpp); Toneproof keeps the cautions for its
// proof and turns a refusal or a failure into its own refusal
// (toneproof/module_comparison.cpp).
//
// A caution or a refusal comes as its kind and its plain words: no mark
// such as " >> Caution: " before them, no line end after.

#include "platform/io_error.h"
#include "tracker/short_string.h"

enum reading_message : unsigned char {
    // The module is refused: what it holds is beyond the song model, or not
    // laid out as a four-channel module's.
    reading_song_too_long,         // more than 128 positions
    reading_pattern_beyond_model,  // a played pattern above 127
    reading_channel_count,         // a tracker id of another channel count
    reading_longer_header,         // a tracker id whose header is longer
    reading_other_format,          // another tracker's format, such as XM
    // A caution: the module is read all the same.
    reading_unknown_tracker_id,
    reading_ends_early,
    reading_more_than_one_loop,
    reading_loop_beyond_song,      // said by caution_loop_beyond_song, after the reading
    reading_message_count,
};

// The reading of the file at path starts.
void report_reading_file(const char* path);

// A step of the reading: " Reading songName...", and at its end "done." and "".
void report_reading_step(const char* step);

// Each pattern as it is read: its start, each of its 64 rows, its end.
void report_pattern_start(int pattern);
void report_pattern_row();
void report_pattern_end();

void report_caution(reading_message what, const short_string& words);
[[noreturn]] void report_refusal(reading_message what, const short_string& words);

// An open, read or close of the module failed (error_read_short: it ended
// where a byte had to be read).
[[noreturn]] void report_read_failure(int error_number, io_operation operation, const char* path);
