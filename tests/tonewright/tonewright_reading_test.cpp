// Modules the converter cannot take as they are: too short, cut off, beyond
// the song model, not modules at all. Each gets its message and its status,
// and the input is never changed.

#include "tests/tonewright/tonewright_session.h"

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

// A file of the given length, zero but for the marks placed in it.
std::vector<std::uint8_t> file_with(std::size_t length,
                                    const std::vector<std::pair<std::size_t, std::string>>& marks)
{
    std::vector<std::uint8_t> bytes(length);
    for (const auto& [offset, text] : marks)
        for (std::size_t index = 0; index < text.size() && offset + index < length; ++index)
            bytes[offset + index] = static_cast<std::uint8_t>(text[index]);
    return bytes;
}

// Another tracker's file is refused by its format, before its header is read
// as a module's, unless its id at 1080 is one the converter knows. A near
// miss of each mark is read on as before.
TEST(TonewrightReading, OtherTrackersFormatsAreRefusedByName)
{
    const std::string xm = "Extended Module: ";
    struct looked_up {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string format;  // refused as this format; empty: read on as before
        int status;
    };
    const looked_up cases[] = {
        {"XM", file_with(3000, {{0, xm + "song"}, {37, "\x1A"}}), "XM", 65},
        {"XM cut to 38 bytes", file_with(38, {{0, xm}, {37, "\x1A"}}), "XM", 65},
        {"XM cut before its id", file_with(1083, {{0, xm}, {37, "\x1A"}, {1080, "M.K"}}), "XM", 65},
        {"XM without $1A at 37", file_with(3000, {{0, xm}, {37, "\x1B"}}), "", 0},
        {"XM without the blank", file_with(3000, {{0, "Extended Module:_"}, {37, "\x1A"}}), "", 0},
        {"XM cut to 37 bytes", file_with(37, {{0, xm}}), "", 100},
        {"XM with a four-channel id", file_with(3000, {{0, xm}, {37, "\x1A"}, {1080, "M.K."}}), "", 0},
        {"XM with an eight-channel id", file_with(3000, {{0, xm}, {37, "\x1A"}, {1080, "8CHN"}}), "", 65},
        {"XM with the FA04 id", file_with(3000, {{0, xm}, {37, "\x1A"}, {1080, "FA04"}}), "", 65},
        {"S3M", file_with(3000, {{44, "SCRM"}}), "S3M", 65},
        {"S3M mark at 40", file_with(3000, {{40, "SCRM"}}), "", 0},
        {"S3M cut inside its mark", file_with(47, {{44, "SCRM"}}), "", 100},
        {"IT", file_with(3000, {{0, "IMPM"}}), "IT", 65},
        {"IT in lower case", file_with(3000, {{0, "impm"}}), "", 0},
        {"S3M before IT", file_with(3000, {{0, "IMPM"}, {44, "SCRM"}}), "S3M", 65},
        {"MTM", file_with(3000, {{0, "MTM\x10"}}), "MTM", 65},
        {"MTM near miss", file_with(3000, {{0, "MTX"}}), "", 0},
        {"MED MMD0", file_with(3000, {{0, "MMD0"}}), "MED", 65},
        {"MED MMD1", file_with(3000, {{0, "MMD1"}}), "MED", 65},
        {"MED MMD2", file_with(3000, {{0, "MMD2"}}), "MED", 65},
        {"MED MMD3", file_with(3000, {{0, "MMD3"}}), "MED", 65},
        {"MED MMD4", file_with(3000, {{0, "MMD4"}}), "", 0},
        {"Oktalyzer", file_with(3000, {{0, "OKTASONG"}}), "Oktalyzer", 65},
        {"Oktalyzer near miss", file_with(3000, {{0, "OKTASONg"}}), "", 0},
        {"Oktalyzer with an unknown id", file_with(3000, {{0, "OKTASONG"}, {1080, "OKTB"}}), "Oktalyzer", 65},
    };
    for (const looked_up& test : cases) {
        temp_dir dir;
        write_bytes(dir, test.bytes);
        run_result run = tonewright(dir, "song.mod");
        EXPECT_EQ(run.status, test.status) << test.name;
        if (!test.format.empty()) {
            EXPECT_EQ(run.output, banner + "Reading file \"song.mod\"\n >> Error: The file is in the " + test.format +
                                      " format, not MOD: save it as a four-channel MOD module in the tracker.\n")
                << test.name;
        } else {
            EXPECT_EQ(run.output.substr(0, (banner + header_lines).size()), banner + header_lines) << test.name;
            EXPECT_EQ(run.output.find("format, not MOD"), std::string::npos) << test.name << "\n" << run.output;
        }
        EXPECT_EQ(file_exists(dir / "song.txt"), test.status == 0) << test.name;
        EXPECT_EQ(file_exists(dir / "song.asm"), test.status == 0) << test.name;
    }
}

// When reading the first bytes fails, no format is looked for: the failure is
// reported where the header's first read meets it.
TEST(TonewrightReading, AFailedReadOfAnXmFileIsReportedWhereTheTitleIsRead)
{
    SKIP_ON_WINDOWS("strace traces Linux programs");
    SKIP_UNLESS(test_support::can_trace(), "strace is not installed or may not trace here");
    temp_dir dir;
    write_bytes(dir, file_with(3000, {{0, "Extended Module: "}, {37, "\x1A"}}));
    run_result run = test_support::run_in(
        dir, test_support::with_injected_fault(program_command() + " song.mod", "read:error=EIO -P song.mod"));
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.output, banner + "Reading file \"song.mod\"\n Reading songName...\nRuntime error 5 at $00000002\n"
                                   "song.mod: " + test_support::error_of(EIO).text + "\n");

    // A read that fails past the bytes read ahead, in the patterns of a
    // module larger than one read of the file, is reported as ever.
    write_bytes(dir, file_with(6000, {{950, "\x01"}, {952, "\x04"}, {1080, "M.K."}}));
    run = test_support::run_in(dir, test_support::with_injected_fault(program_command() + " song.mod",
                                                                      "read:error=EIO:when=2 -P song.mod"));
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.output.find("\nRuntime error 5 at $0000000"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nsong.mod: " + test_support::error_of(EIO).text + "\n"), std::string::npos)
        << run.output;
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
