#pragma once
// The four bytes at offset 1080 name the tracker that wrote a module and, in
// most formats, how many channels its patterns hold. The reader takes four
// channels a row, so a module of any other channel count cannot be converted.

#include "tracker/short_string.h"

enum tracker_id_kind {
    four_channel_id,   // M.K. and the other ids of four-channel modules
    other_channel_id,  // an id that names a channel count other than four
    longer_header_id,  // four channels, but a header longer than the format's
    unknown_id,        // an id no tracker is known to write
};

tracker_id_kind classify_tracker_id(const short_string& id);

// The channel count an id names; 0 when it names none.
int channels_named_by(const short_string& id);

// The id as it may be shown on a terminal: every byte outside 32 to 126 as "?".
short_string printable_tracker_id(const short_string& id);
