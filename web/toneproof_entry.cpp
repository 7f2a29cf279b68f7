// The page's way into Toneproof: the same run as the command line's main,
// then a flush; and the picture of the song as the driver gets it, from
// that same run's reading, as JSON for the page to draw. Nothing of the
// reading, the playing or the sound is done again, in the page or here.

#include "toneproof/module_comparison.h"
#include "toneproof/music_source.h"
#include "toneproof/proof_writer.h"
#include "toneproof/run_sequence.h"
#include "toneproof/song_play.h"
#include "toneproof/tracker_songs.h"
#include "tracker/note_tables.h"
#include "tracker/row_bytes.h"
#include "tracker/song.h"
#include "web/json_text.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <new>
#include <string>
#include <utility>

namespace {

std::string number(long long value)
{
    return std::to_string(value);
}

// The song as the driver gets it, from a run's reading of a music source
// (and of its module, when one was compared):
//
//   {"frames": frames of one pass, "loop_frame": where the loop starts,
//    "rows": [[frame, position, row, speed, label], ...],        every row of one pass
//    "events": [[frame, position, label, row, voice, byte, plays, note], ...], one per note byte, as --events,
//                                                                 with the note's index, 0 = C-3, or -1 for a drum
//    "kinds": [kind, ...],                                        every kind of place, in the proof's order
//    "places": [[kind, name, position, pattern, row, channel, frame], ...], one per place; the name as
//                                                                 --places gives it ("instrument 4")
//    "fourth": [[frame, position, row, note], ...],              the fourth channel's notes, note 0 = C-1
//    "songs": [said, ...]}                                       the module's songs as the tracker plays them,
//                                                                 as the proof lists them ("1 entry from ...")
std::string picture_of(const run_reading& reading)
{
    const music_source& source = reading.source;
    const song_play& play = reading.play;
    std::string rows;
    std::string events;
    for (played_row at = first_played_row(source, 0, 0); at.position < source.song_length;
         next_played_row(source, at)) {
        const pattern_block& block = source.blocks[static_cast<std::size_t>(at.block)];
        const driver_row& row = row_played(source, at);
        rows += (rows.empty() ? "[" : ",[") + number(at.frame) + "," + number(at.position) + "," +
                number(at.row) + "," + number(row.speed) + "," + json_text(block.label) + "]";
        for (int voice = 0; voice < row.note_count; ++voice) {
            std::uint8_t byte = row.notes[voice];
            events += (events.empty() ? "[" : ",[") + number(at.frame) + "," + number(at.position) + "," +
                      json_text(block.label) + "," + number(at.row) + "," + number(voice) + "," + number(byte) +
                      "," + json_text(what_plays(byte)) + "," + number(is_drum(byte) ? -1 : byte & note_bits) +
                      "]";
        }
    }
    std::string places;
    std::string fourth;
    if (reading.losses) {
        for (const loss_list& list : reading.losses->lists)
            for (const place& at : list.places) {
                places += (places.empty() ? "[" : ",[") + json_text(loss_kinds[list.kind].name) + "," +
                          json_text(loss_name(list)) + "," +
                          number(at.position) + "," + number(at.pattern) + "," + number(at.row) + "," +
                          number(at.channel) + "," + number(at.frame) + "]";
                if (list.kind != loss_fourth_channel)
                    continue;
                std::uint8_t note = song.patterns[at.pattern].voices[at.channel].tones[at.row].note;
                fourth += (fourth.empty() ? "[" : ",[") + number(at.frame) + "," + number(at.position) + "," +
                          number(at.row) + "," + number(note == off_note ? -1 : note) + "]";
            }
    }
    std::string songs;
    if (reading.losses)
        for (const tracker_song& played : reading.losses->songs.songs)
            songs += (songs.empty() ? "" : ",") +
                     json_text(song_said(played, reading.losses->songs.frames_per_second));
    std::string kinds;
    for (const loss_kind_entry& kind : loss_kinds)
        kinds += (kinds.empty() ? "" : ",") + json_text(kind.name);
    // The loop starts again at the loop position's first row.
    long long loop_frame = play.pass_frames - play.loop_frames;
    return "{\"frames\":" + number(play.pass_frames) + ",\"loop_frame\":" + number(loop_frame) +
           ",\"rows\":[" + rows + "],\"events\":[" + events + "],\"kinds\":[" + kinds +
           "],\"places\":[" + places + "],\"fourth\":[" + fourth + "],\"songs\":[" + songs + "]}";
}

std::string picture;

}  // namespace

// Runs Toneproof and keeps the picture of what it read for web_picture.
extern "C" EMSCRIPTEN_KEEPALIVE int web_run(int argc, char* argv[])
{
    run_reading reading;
    int status = run_toneproof(argc, argv, &reading);
    std::fflush(stdout);
    std::fflush(stderr);
    try {
        picture = reading.filled ? picture_of(reading) : "null";
    } catch (const std::bad_alloc&) {
        picture = "{\"refused\":\"Toneproof: out of memory\"}";
    }
    return status;
}

// The picture of the last run's reading, as picture_of gives it: null when
// that run ended before it had read and printed (a refusal, which its
// console says), or {"refused": "Toneproof: out of memory"} when the
// picture did not fit.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_picture()
{
    return picture.c_str();
}
