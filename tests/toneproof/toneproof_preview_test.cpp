// The WAV preview: its header, its exact length, the pitch of a note, three
// voices and a drum that never clip, and the same bytes on every machine.

#include "tests/toneproof/toneproof_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

using namespace toneproof_session;
using test_support::read_file;

std::uint32_t little_endian(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int index = count - 1; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

std::vector<int> samples_of(const std::string& wav)
{
    std::vector<int> samples;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(little_endian(wav, at, 2)));
    return samples;
}

// The preview of a hand-written source, with the given options.
std::string preview(const temp_dir& dir, const std::string& source, const std::string& options)
{
    test_support::write_file(dir / "song.asm", source);
    run_result run = toneproof(dir, options + " --wav song.wav song.asm");
    EXPECT_EQ(run.status, 0) << run.errors;
    return read_file(dir / "song.wav");
}

// 44,100 samples a second of 16 bits, one channel; frame k starts at
// sample floor(k * 44100 / rate): 25 frames at 60 a second are 18,375.
TEST(ToneproofPreview, TheHeaderSaysWhatTheSamplesAre)
{
    struct length {
        std::string options;
        std::uint32_t samples;
    };
    const length cases[] = {{"", 22050}, {"--frames-per-second 60", 18375}, {"--frames-per-second 7", 157500},
                            {"--loops 2", 66150}, {"--frames-per-second 1000 --loops 99", 110250}};
    temp_dir dir;
    for (const length& test : cases) {
        std::string wav = preview(dir, hand_written("\tFCB\t$0C, 20, $00, 5\n"), test.options);
        ASSERT_EQ(wav.size(), 44 + 2 * test.samples) << test.options;
        EXPECT_EQ(wav.substr(0, 4) + wav.substr(8, 8) + wav.substr(36, 4), "RIFFWAVEfmt data");
        EXPECT_EQ(little_endian(wav, 4, 4), 36 + 2 * test.samples);
        EXPECT_EQ(little_endian(wav, 16, 4), 16u);      // the format's bytes
        EXPECT_EQ(little_endian(wav, 20, 2), 1u);       // PCM
        EXPECT_EQ(little_endian(wav, 22, 2), 1u);       // one channel
        EXPECT_EQ(little_endian(wav, 24, 4), 44100u);   // samples a second
        EXPECT_EQ(little_endian(wav, 28, 4), 88200u);   // bytes a second
        EXPECT_EQ(little_endian(wav, 32, 2), 2u);       // bytes a sample
        EXPECT_EQ(little_endian(wav, 34, 2), 16u);      // bits a sample
        EXPECT_EQ(little_endian(wav, 40, 4), 2 * test.samples);
    }
}

// A lone note's pitch, counted in its square wave's rises over a second.
TEST(ToneproofPreview, ANoteSoundsAtItsPitch)
{
    struct pitch {
        const char* byte;
        double hertz;
    };
    const pitch cases[] = {{"$01", 138.59}, {"$0C", 261.63}, {"$15", 440.0}, {"$3B", 3951.07}};
    temp_dir dir;
    for (const pitch& test : cases) {
        std::vector<int> samples =
            samples_of(preview(dir, hand_written("\tFCB\t" + std::string(test.byte) + ", 50, $00, 1\n"), ""));
        int rises = 0;
        for (std::size_t at = 1; at < 44100; ++at)
            rises += samples[at - 1] < 0 && samples[at] > 0 ? 1 : 0;
        EXPECT_NEAR(rises, test.hertz, test.hertz / 100) << test.byte;
    }
}

// Three voices at their loudest, in step, and a drum with two of them.
TEST(ToneproofPreview, ThreeVoicesAndADrumNeverClip)
{
    temp_dir dir;
    for (const std::string row : {"$8C, $8C, $0C", "$8C, $8C, $7F", "$E9, $C1, $6F"}) {
        std::vector<int> samples = samples_of(preview(dir, hand_written("\tFCB\t" + row + ", 10\n"), ""));
        int loudest = 0;
        for (int sample : samples)
            loudest = std::max(loudest, std::abs(sample));
        EXPECT_LE(loudest, 30000) << row;
        EXPECT_GE(loudest, 20000) << row;
    }
}

// The demo's preview with a loop: one hash on every machine and on Windows.
TEST(ToneproofPreview, TheDemosPreviewIsTheSameEverywhere)
{
    temp_dir dir;
    test_support::write_file(dir / "demo.mod", read_file(std::string(SOURCE_DIR) + "/examples/demo.mod"));
    ASSERT_EQ(test_support::run_in(dir, test_support::launch(TONEWRIGHT_PROGRAM) + " demo.mod").status, 0);
    run_result run = toneproof(dir, "--wav demo.wav --loops 1 demo.asm");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string wav = read_file(dir / "demo.wav");
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (char byte : wav)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    EXPECT_EQ(wav.size(), 44u + 2 * 1016064);  // 1152 frames
    EXPECT_EQ(hash, 0xbdbcda2792826870u) << std::hex << hash;
}

// A preview that would pass 2 GiB is refused before anything is written;
// one that cannot be written is removed, as a device is left alone.
TEST(ToneproofPreview, APreviewTooLargeOrUnwritableLeavesNoFile)
{
    temp_dir dir;
    test_support::write_file(dir / "song.asm", hand_written("\tFCB\t$0C, $7F, $0C, $7F\n"));
    run_result large = toneproof(dir, "--wav song.wav --frames-per-second 1 --loops 99 song.asm");
    EXPECT_EQ(large.status, 2);
    EXPECT_EQ(large.errors, "Toneproof: song.wav: the preview would pass 2 GiB (25400 seconds); fewer --loops or more "
                            "--frames-per-second make it shorter\n");
    EXPECT_FALSE(test_support::file_exists(dir / "song.wav"));
    run_result over_input = toneproof(dir, "--wav song.asm song.asm");
    EXPECT_EQ(over_input.status, 2);
    EXPECT_EQ(over_input.errors, "Toneproof: song.asm: the preview would overwrite an input file; name another file\n");

    run_result no_folder = toneproof(dir, "--wav missing/song.wav song.asm");
    EXPECT_EQ(no_folder.status, 2);
    EXPECT_EQ(no_folder.errors, "Toneproof: missing/song.wav: No such file or directory\n");

    // The events of a long song, printed some tens of kilobytes at a time,
    // are every note byte of it.
    test_support::write_file(dir / "long.asm", one_block_song(600, 64));
    run_result events = toneproof(dir, "--events long.asm");
    EXPECT_EQ(events.status, 0) << events.errors;
    EXPECT_EQ(std::count(events.output.begin(), events.output.end(), '\n'), 1 + 600 * 64);
    EXPECT_NE(events.output.find("\n38399\t599\tblock\t63\t0\t0C\t"), std::string::npos);

    // A full device fails the preview while it is written, a short copy at
    // its close, and the proof on standard output, at its end or, for a long
    // table, on the way.
    SKIP_ON_WINDOWS("/dev/full is a Linux device");
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    for (const std::string arguments : {"--wav /dev/full song.asm", "--prefix x_ --output /dev/full song.asm"}) {
        run_result full = toneproof(dir, arguments);
        EXPECT_EQ(full.status, 2) << arguments;
        EXPECT_EQ(full.errors, "Toneproof: /dev/full: No space left on device\n") << arguments;
    }
    // The proof comes first: a run that cannot print it leaves no preview.
    for (const std::string arguments : {"song.asm", "--wav song.wav song.asm", "--events --wav song.wav song.asm",
                                          "--events --wav song.wav long.asm"}) {
        std::string command = test_support::launch(TONEPROOF_PROGRAM) + " " + arguments;
        run_result console = test_support::run_in(dir, "{ " + command + " > /dev/full; }");
        EXPECT_EQ(console.status, 2) << arguments;
        EXPECT_EQ(console.errors, "Toneproof: standard output: No space left on device\n") << arguments;
        EXPECT_FALSE(test_support::file_exists(dir / "song.wav")) << arguments;
    }

    // A disk that fills while a file is written (a regular file, unlike
    // /dev/full): what was written of it is removed, and so is the old file
    // of that name it replaced.
    SKIP_UNLESS(test_support::can_trace(), "strace is not installed or may not trace here");
    const std::pair<std::string, std::string> written[] = {{"song.wav", "--wav song.wav song.asm"},
                                                            {"copy.asm", "--prefix x_ --output copy.asm song.asm"},
                                                            {"packed.asm", "--pack --output packed.asm song.asm"}};
    for (const auto& [output, arguments] : written) {
        test_support::write_file(dir / output, std::string("an old file\n"));
        std::string path = (std::filesystem::canonical(dir.path) / output).string();
        run_result full = test_support::run_in(
            dir, test_support::with_injected_fault(test_support::launch(TONEPROOF_PROGRAM) + " " + arguments,
                                                   "write:error=ENOSPC -P " + test_support::quote(path)));
        EXPECT_EQ(full.status, 2) << arguments;
        EXPECT_EQ(full.errors, "Toneproof: " + output + ": " + test_support::error_of(ENOSPC).text + "\n") << arguments;
        EXPECT_FALSE(test_support::file_exists(dir / output)) << arguments;
    }
}

// A reader of standard output that has gone, as after "| head -1", wants
// nothing more: the run stops at once, says nothing, writes no preview and
// ends with a broken pipe's error number, 32, as the converter does; on
// Windows too.
TEST(ToneproofPreview, AClosedOutputPipeEndsTheRunSilently)
{
    temp_dir dir;
    test_support::write_file(dir / "song.asm", hand_written("\tFCB\t$0C, $02\n"));
    for (const std::string arguments :
         {"song.asm", "--events song.asm", "--sizes song.asm", "--help", "--wav song.wav --loops 1 song.asm"}) {
        std::string command = toneproof_command() + " " + arguments + " 2> errors.txt";
        int status = test_support::run_with_closed_output(dir, "{ " + command + "; }");
        EXPECT_EQ(status, 32) << arguments;
        EXPECT_EQ(read_file(dir / "errors.txt"), "") << arguments;
        EXPECT_FALSE(test_support::file_exists(dir / "song.wav")) << arguments;
    }
}

}  // namespace
