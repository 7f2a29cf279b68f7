/*
 * Carries out one run: the options; then the help or version text; or the music source and one of
 * the copies; or the module comparison, the played song, the printed output and the WAV preview,
 * in that order. run returns the status, and a size over --max-bytes outranks --strict failures.
 * run_toneproof turns each refusal and each out-of-memory failure into an exit status and a
 * message on standard error.
 */
#include "toneproof/run_sequence.h"

#include "platform/same_file.h"
#include "toneproof/game_copy.h"
#include "toneproof/module_comparison.h"
#include "toneproof/music_source.h"
#include "toneproof/options.h"
#include "toneproof/prefixed_copy.h"
#include "toneproof/proof_writer.h"
#include "toneproof/refusal.h"
#include "toneproof/song_play.h"
#include "toneproof/tracker_songs.h"
#include "toneproof/wav_preview.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

int run(int argc, char* argv[], run_reading* reading)
{
    options given = read_options(argc, argv);
    if (given.help) {
        print(help_text);
        finish_printing();
        return exit_proved;
    }
    if (given.version) {
        print("Toneproof " TONEWRIGHT_VERSION "\n");
        finish_printing();
        return exit_proved;
    }
    music_source source = read_music_source(given.music_source);
    // The copies return before the module comparison and the printing, and they leave the reading
    // unfilled.
    if (given.as_played || given.pack) {
        write_game_copy(source, given);
        return exit_proved;
    }
    if (given.output == print_nothing) {
        write_prefixed_copy(source, given.prefix, given.copy);
        return exit_proved;
    }
    std::unique_ptr<module_losses> losses;
    if (!given.module.empty()) {
        read_module_of(given.module);
        tracker_songs songs = find_tracker_songs(given.heard.frames_per_second, given.module);
        int form_song = recognise_form(source, songs, given.module);
        // songs is moved into the losses and not used again here.
        losses = std::make_unique<module_losses>(find_losses(source, std::move(songs), form_song));
    }
    song_play play = play_song(source);
    if (!given.wav.empty()) {
        // The overwrite check comes before anything is printed, so such a run writes nothing at
        // all.
        if (same_file(given.wav.c_str(), source.path.c_str()) ||
            (!given.module.empty() && same_file(given.wav.c_str(), given.module.c_str())))
            refuse(exit_refused, given.wav, 0, "the preview would overwrite an input file; name another file");
        check_wav_size(play, given.heard, given.wav);
    }
    // What is printed comes first: a run that cannot print leaves no preview.
    if (given.output == print_proof)
        write_proof(source, play, given, losses.get());
    else if (given.output == print_events)
        write_events(source);
    else if (given.output == print_sizes)
        write_sizes(source);
    else
        write_places(*losses);
    finish_printing();
    if (!given.wav.empty())
        write_wav(source, play, given.heard, given.wav);
    // For the tables, the over-size note goes to standard error; the proof already says it in its
    // Bytes section.
    bool over = given.max_bytes >= 0 && total_size(source) > given.max_bytes;
    if (over && given.output != print_proof)
        std::fprintf(stderr, "Toneproof: %s: %s\n", source.path.c_str(), over_max_bytes(source, given.max_bytes).c_str());
    std::string strict_failed = given.strict ? strict_failures(*losses) : "";
    if (!strict_failed.empty())
        std::fprintf(stderr, "Toneproof: --strict: %s\n", strict_failed.c_str());
    if (reading != nullptr)
        *reading = run_reading{true, std::move(source), play, std::move(losses)};
    if (over)
        return exit_over_max_bytes;
    if (!strict_failed.empty())
        return exit_strict_losses;
    return exit_proved;
}

}  // namespace

int run_toneproof(int argc, char* argv[], run_reading* reading)
{
#ifdef SIGPIPE
    // With SIGPIPE ignored, a write to a closed pipe fails with an error instead of ending the
    // process, and print turns that error into status 32.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        return run(argc, argv, reading);
    } catch (const refusal& refused) {
        // Refusals print their text here once, so refuse itself never prints.
        if (refused.status != exit_closed_output)
            std::fprintf(stderr, "%s\n", refusal_text(refused).c_str());
        return refused.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Toneproof: out of memory\n");
        return exit_refused;
    }
}
