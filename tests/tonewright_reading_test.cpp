// Modules the converter cannot take as they are: too short, cut off, beyond
// the song model, not modules at all. Each gets its message and its status,
// and the input is never changed.

#include "tonewright_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace tonewright_session;
namespace mb = module_builder;
using test_support::file_exists;
using test_support::read_file;

const std::string early_end_caution =
    " >> Caution: The modfile ends early; missing data repeats the last bytes read.\n";

const std::string header_lines =
    "Reading file \"song.mod\"\n"
    " Reading songName...\n"
    " Reading Samples...\n";

const std::string order_lines = header_lines +
                                " Reading songLength...\n"
                                " Reading Pattern Position Table...\n";

void write_bytes(const temp_dir& dir, const std::vector<std::uint8_t>& bytes)
{
    test_support::write_file(dir / "song.mod", bytes);
}

TEST(TonewrightReading, AFileShorterThanTheHeaderEndsWithError100)
{
    temp_dir dir;
    std::vector<std::uint8_t> bytes = mb::build(one_note_module());
    bytes.resize(949);
    write_bytes(dir, bytes);
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 100);
    EXPECT_EQ(run.output, banner + header_lines +
                              "Runtime error 100 at $00000002\n"
                              "song.mod: the file ended before the read was complete\n");
    EXPECT_FALSE(file_exists(dir / "song.txt"));
    EXPECT_FALSE(file_exists(dir / "song.asm"));
}

TEST(TonewrightReading, ACutOffModuleIsConvertedWithACaution)
{
    for (std::size_t length : {950u, 1000u, 1082u, 1084u, 1084u + 1024u + 6u}) {
        temp_dir dir;
        mb::module module = one_note_module();
        module.order = {0, 1};
        mb::set_cell(module, 1, 0, 0, {0, 0, 0, 0});
        std::vector<std::uint8_t> bytes = mb::build(module);
        bytes.resize(length);
        write_bytes(dir, bytes);
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 0) << length;
        EXPECT_EQ(run.output.substr(0, banner.size() + reading_lines("song.mod", early_end_caution).size()),
                  banner + reading_lines("song.mod", early_end_caution))
            << length;
        EXPECT_TRUE(file_exists(dir / "song.asm")) << length;
    }
}

TEST(TonewrightReading, ASongLongerThanTheModelIsRefused)
{
    temp_dir dir;
    mb::module module = one_note_module();
    module.song_length = 129;
    write_bytes(dir, mb::build(module));
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 65);
    EXPECT_EQ(run.output, banner + order_lines +
                              " >> Error: The song length 129 is above 128; the module cannot be converted.\n");
    EXPECT_FALSE(file_exists(dir / "song.txt"));
}

TEST(TonewrightReading, APlayedPatternBeyondTheModelIsRefused)
{
    temp_dir dir;
    mb::module module = one_note_module();
    module.song_length = 3;
    module.order = {0, 0, 200};
    write_bytes(dir, mb::build(module));
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 65);
    EXPECT_EQ(run.output,
              banner + order_lines +
                  " >> Error: Order position 2 names pattern 200, above 127; the module cannot be converted.\n");
    EXPECT_FALSE(file_exists(dir / "song.asm"));
}

// At the model's bounds: all 128 positions played, or an unplayed position
// after the song that names a pattern the model lacks.
TEST(TonewrightReading, ModulesAtTheBoundsOfTheModelAreConverted)
{
    mb::module full_song = one_note_module();
    full_song.song_length = 128;
    full_song.order.assign(128, 0);
    full_song.order[127] = 1;
    mb::set_cell(full_song, 1, 0, 0, {0, 0, 0, 0});
    mb::module beyond_the_end = one_note_module();
    beyond_the_end.order = {0, 255};
    for (const mb::module& module : {full_song, beyond_the_end}) {
        temp_dir dir;
        write_bytes(dir, mb::build(module));
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, full_run("song."));
    }
}

TEST(TonewrightReading, WhatIsNotAModuleFileGetsTheSystemsError)
{
    temp_dir dir;
    std::filesystem::create_directory(dir / "folder.mod");
    write_module(dir / "plain.mod", one_note_module());

    run_result folder = tonewright(dir, "folder.mod");
    EXPECT_EQ(folder.status, 21);
    EXPECT_NE(folder.output.find("folder.mod: Is a directory\n"), std::string::npos) << folder.output;

    run_result through_file = tonewright(dir, "plain.mod/inner.mod");
    EXPECT_EQ(through_file.status, 20);
    EXPECT_NE(through_file.output.find("plain.mod/inner.mod: Not a directory\n"), std::string::npos);
}

TEST(TonewrightReading, OtherChannelCountsAndIdsAreReadAsFourChannels)
{
    for (const char* id : {"8CHN", "FLT4", "\x01\x02\x03\x04"}) {
        temp_dir dir;
        mb::module module = one_note_module();
        module.tracker_id = id;
        write_bytes(dir, mb::build(module));
        EXPECT_EQ(tonewright(dir, "song.mod").status, 0) << id;
        EXPECT_NE(read_file(dir / "song.txt").find(std::string("TrackerID: \"") + id + "\"\n"), std::string::npos);
    }
}

// Random bytes of many lengths: a status, never a crash, the input unchanged.
TEST(TonewrightReading, RandomBytesNeverCrashTheConverter)
{
    std::mt19937 random(20070803);
    for (std::size_t length : {0u, 1u, 600u, 949u, 950u, 1083u, 1084u, 3000u, 40000u, 200000u}) {
        for (int round = 0; round < 3; ++round) {
            temp_dir dir;
            std::vector<std::uint8_t> bytes(length);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            if (length > 950 && round > 0)
                bytes[950] = static_cast<std::uint8_t>(round * 40);  // a song length the model holds
            write_bytes(dir, bytes);
            run_result run = tonewright(dir, "song.mod");
            EXPECT_TRUE(run.status == 0 || run.status == 65 || run.status == 100)
                << "length " << length << " status " << run.status;
            EXPECT_EQ(read_file(dir / "song.mod"), std::string(bytes.begin(), bytes.end()));
        }
    }
}

}  // namespace
