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

// Cut off after the header: converted, with a caution. Cut inside the
// tracker id, the id repeats its last byte read (nothing at all when that
// byte is the zero padding of the last sample name), so it is unknown too.
TEST(TonewrightReading, ACutOffModuleIsConvertedWithACaution)
{
    struct cut {
        std::size_t length;
        std::string id_cautions;
    };
    const cut cases[] = {
        {950, unknown_id_caution("")},
        {1000, unknown_id_caution("")},
        {1082, unknown_id_caution("M...")},
        {1084, ""},
        {1084 + 1024 + 6, ""},
    };
    for (const cut& test : cases) {
        temp_dir dir;
        mb::module module = one_note_module();
        module.order = {0, 1};
        mb::set_cell(module, 1, 0, 0, {0, 0, 0, 0});
        std::vector<std::uint8_t> bytes = mb::build(module);
        bytes.resize(test.length);
        write_bytes(dir, bytes);
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 0) << test.length;
        std::string reading = banner + reading_lines("song.mod", early_end_caution, test.id_cautions);
        EXPECT_EQ(run.output.substr(0, reading.size()), reading) << test.length;
        EXPECT_TRUE(file_exists(dir / "song.asm")) << test.length;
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
    for (int pattern : {128, 200, 255}) {
        temp_dir dir;
        mb::module module = one_note_module();
        module.song_length = 3;
        module.order = {0, 0, pattern};
        write_bytes(dir, mb::build(module));
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, 65) << pattern;
        EXPECT_EQ(run.output, banner + order_lines + " >> Error: Order position 2 names pattern " +
                                  std::to_string(pattern) + ", above 127; the module cannot be converted.\n");
        EXPECT_FALSE(file_exists(dir / "song.asm")) << pattern;
    }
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
    EXPECT_EQ(folder.status, folder_error().number);
    EXPECT_NE(folder.output.find("folder.mod: " + folder_error().text + "\n"), std::string::npos) << folder.output;

    run_result through_file = tonewright(dir, "plain.mod/inner.mod");
    EXPECT_EQ(through_file.status, not_a_folder_error().number);
    EXPECT_NE(through_file.output.find("plain.mod/inner.mod: " + not_a_folder_error().text + "\n"),
              std::string::npos);
}

// Converts the one-note module stored with the given tracker id.
run_result convert_with_id(const temp_dir& dir, const std::string& id)
{
    mb::module module = one_note_module();
    module.tracker_id = id;
    write_bytes(dir, mb::build(module));
    return tonewright(dir, "song.mod");
}

// Cells are read four to a row, so a module of another channel count is
// refused as soon as its id is read, before any pattern; so is a module whose
// patterns start four bytes later than a four-channel module's.
TEST(TonewrightReading, ModulesOfOtherChannelCountsAreRefused)
{
    struct refused {
        std::string id;
        int channels;  // 0: the longer header
    };
    const refused cases[] = {
        {"1CHN", 1}, {"6CHN", 6},  {"9CHN", 9},  {"01CH", 1},  {"10CH", 10}, {"99CH", 99}, {"08CN", 8},
        {"32CN", 32}, {"FLT8", 8}, {"OCTA", 8},  {"OKTA", 8},  {"CD81", 8},  {"CD61", 6},  {"FA06", 6},
        {"FA08", 8}, {"TDZ1", 1},  {"TDZ2", 2},  {"TDZ3", 3},  {"FA04", 0},
    };
    for (const refused& test : cases) {
        temp_dir dir;
        run_result run = convert_with_id(dir, test.id);
        std::string count = std::to_string(test.channels) + (test.channels == 1 ? " channel" : " channels");
        std::string error =
            test.channels == 0
                ? " >> Error: The module has the layout of tracker id \"FA04\", four bytes longer than a "
                  "four-channel module's header; it cannot be converted.\n"
                : " >> Error: The module has " + count + " (tracker id \"" + test.id +
                      "\"); only four-channel modules can be converted.\n";
        EXPECT_EQ(run.status, 65) << test.id;
        EXPECT_EQ(run.output, banner + order_lines + " Reading Tracker-ID string...\n" + error);
        EXPECT_FALSE(file_exists(dir / "song.txt")) << test.id;
        EXPECT_FALSE(file_exists(dir / "song.asm")) << test.id;
    }
}

TEST(TonewrightReading, FourChannelIdsAreConvertedWithoutACaution)
{
    for (const char* id : {"M.K.", "M!K!", "M&K!", "FLT4", "4CHN", "04CH", "04CN", "N.T.", "TDZ4", ".M.K", "LARD",
                           "NSMS"}) {
        temp_dir dir;
        run_result run = convert_with_id(dir, id);
        EXPECT_EQ(run.status, 0) << id;
        EXPECT_EQ(run.output, full_run("song.")) << id;
    }
}

// An id no tracker writes is converted as before, with a caution. The
// caution never passes on a byte a terminal would act on; the report keeps
// the id as it was read.
TEST(TonewrightReading, AnUnknownIdIsConvertedWithACaution)
{
    struct unknown {
        std::string id, stored, shown;  // stored: as read, zero bytes skipped
    };
    const unknown cases[] = {
        {"\x1b[2J", "\x1b[2J", "?[2J"},
        {"\x7f\x80\xff ", "\x7f\x80\xff ", "??? "},
        {std::string("M\0K\0", 4), "MK", "MK"},
        {"0CHN", "0CHN", "0CHN"},
        {"00CH", "00CH", "00CH"},
        {"2000", "2000", "2000"},
        {"m.k.", "m.k.", "m.k."},
        {"FEST", "FEST", "FEST"},
        {"EXO4", "EXO4", "EXO4"},
    };
    for (const unknown& test : cases) {
        temp_dir dir;
        run_result run = convert_with_id(dir, test.id);
        EXPECT_EQ(run.status, 0) << test.shown;
        EXPECT_EQ(run.output, banner + reading_lines("song.mod", "", unknown_id_caution(test.shown)) +
                                  report_lines("song.txt") + music_source_lines("song.asm"))
            << test.shown;
        EXPECT_NE(read_file(dir / "song.txt").find("TrackerID: \"" + test.stored + "\"\n"), std::string::npos);
    }
}

TEST(TonewrightReading, ATextFileNamedAsAModuleIsConvertedWithCautions)
{
    temp_dir dir;
    std::string text;
    while (text.size() < 2000)
        text += "This is a text file, not a module.\n";
    test_support::write_file(dir / "song.mod", text);
    run_result run = tonewright(dir, "song.mod");
    EXPECT_EQ(run.status, 0);
    std::string reading =
        banner + reading_lines("song.mod", early_end_caution, unknown_id_caution(text.substr(1080, 4)));
    EXPECT_EQ(run.output.substr(0, reading.size()), reading);
    EXPECT_EQ(read_file(dir / "song.mod"), text);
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
