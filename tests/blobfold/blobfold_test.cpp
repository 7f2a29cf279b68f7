// Blobfold as a user runs it: built for Linux, and built for Windows and run
// under Wine. Both must write the same listing bytes, print the same messages
// (with the platform's line end) and end with the same statuses.

#include "tests/assembler.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using test_support::file_exists;
using test_support::quote;
using test_support::read_file;
using test_support::run_result;
using test_support::temp_dir;

struct platform {
    const char* name;
    const char* line_end;  // of the console messages
};

void PrintTo(const platform& build, std::ostream* out)
{
    *out << build.name;
}

const platform linux_build{"Linux", "\n"};
const platform windows_build{"Windows", "\r\n"};

constexpr int failed = 255;  // the status -1, as the shell sees it

class Blobfold : public ::testing::TestWithParam<platform> {
protected:
    void SetUp() override
    {
        if (is_windows() && !test_support::can_run_windows_program(BLOBFOLD_WINDOWS_PROGRAM))
            GTEST_SKIP() << "the Windows build or Wine is not here";
    }

    bool is_windows() const { return std::string(GetParam().name) == "Windows"; }

    run_result blobfold(const std::string& arguments)
    {
        if (is_windows())
            return test_support::run_under_wine(dir, BLOBFOLD_WINDOWS_PROGRAM, arguments);
        return test_support::run_in(dir, test_support::launch(BLOBFOLD_PROGRAM) + " " + arguments);
    }

    // Console lines as this build ends them.
    std::string lines(std::initializer_list<std::string> texts) const
    {
        std::string joined;
        for (const std::string& text : texts)
            joined += text + GetParam().line_end;
        return joined;
    }

    // The three header lines of every run, then the given lines.
    std::string console(std::initializer_list<std::string> texts) const
    {
        return lines({"Blobfold - a utility for convert bin files to asm code.",
                      "Valid Syntax is: Blobfold <binfilename> <asmfilename> <labelname>", ""}) +
               lines(texts);
    }

    // The console of a run that got as far as reading the whole input.
    std::string read_console(const std::string& input, int length, const std::string& listing,
                             const std::string& label) const
    {
        return console({"input file: " + input, "input file length: " + std::to_string(length) + " bytes",
                        "output file: " + listing, "soundfx label: " + label,
                        "bytes read: " + std::to_string(length), "Writing file " + listing});
    }

    void write_input(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        test_support::write_file(dir / name, bytes);
    }

    temp_dir dir;
};

// The listing block as it must read, made here the plain way: one printf a value.
std::string expected_block(const std::string& label, const std::vector<std::uint8_t>& bytes)
{
    std::string block = label + ":\r\n";
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        char value[8];
        std::snprintf(value, sizeof value, "$%X", bytes[index]);
        block += (index % 10 == 0 ? "  fcb " : ",") + std::string(value);
        if (index % 10 == 9 || index + 1 == bytes.size())
            block += "\r\n";
    }
    return block;
}

std::vector<std::uint8_t> random_bytes(std::size_t count)
{
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// More bytes than the listing writer gathers before it hands them on.
constexpr std::size_t larger_than_a_chunk = 300000;

std::vector<std::uint8_t> counting(int count)
{
    std::vector<std::uint8_t> bytes;
    for (int value = 0; value < count; ++value)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

TEST_P(Blobfold, AppendsALabelAndTenValuesALine)
{
    write_input("in.bin", counting(12));
    run_result run = blobfold("in.bin out.asm sfx1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, read_console("in.bin", 12, "out.asm", "sfx1") +
                              lines({"lines written: 3"}));
    EXPECT_EQ(read_file(dir / "out.asm"),
              "sfx1:\r\n"
              "  fcb $0,$1,$2,$3,$4,$5,$6,$7,$8,$9\r\n"
              "  fcb $A,$B\r\n");
}

TEST_P(Blobfold, LinesHoldTenValuesAndTheLastTheRest)
{
    struct sized {
        std::vector<std::uint8_t> input;
        std::string block;
        int lines;
    };
    const sized cases[] = {
        {{5}, "one:\r\n  fcb $5\r\n", 2},
        {counting(10), "one:\r\n  fcb $0,$1,$2,$3,$4,$5,$6,$7,$8,$9\r\n", 2},
        {counting(11), "one:\r\n  fcb $0,$1,$2,$3,$4,$5,$6,$7,$8,$9\r\n  fcb $A\r\n", 3},
        {{0, 15, 16, 255}, "one:\r\n  fcb $0,$F,$10,$FF\r\n", 2},
    };
    for (const sized& test : cases) {
        std::filesystem::remove(dir / "out.asm");
        write_input("in.bin", test.input);
        run_result run = blobfold("in.bin out.asm one");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("lines written: " + std::to_string(test.lines) + GetParam().line_end),
                  std::string::npos);
        EXPECT_EQ(read_file(dir / "out.asm"), test.block);
    }
}

TEST_P(Blobfold, AListingLargerThanOneChunkIsWholeAndInOrder)
{
    std::vector<std::uint8_t> bytes = random_bytes(larger_than_a_chunk);
    write_input("in.bin", bytes);
    run_result run = blobfold("in.bin out.asm big");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("lines written: 30001" + std::string(GetParam().line_end)), std::string::npos);
    EXPECT_TRUE(read_file(dir / "out.asm") == expected_block("big", bytes));
}

// Blocks follow what the listing holds, each on a line of its own: a last
// line without its line end gets one (CR LF, as every line written) first.
TEST_P(Blobfold, BlocksAreAppendedEachOnALineOfItsOwn)
{
    struct held_case {
        std::string held;
        std::string before_blocks;
    };
    const held_case cases[] = {
        {"; sounds\r\nexisting", "; sounds\r\nexisting\r\n"},
        {"; sounds\r", "; sounds\r\r\n"},
        {"; sounds\r\n", "; sounds\r\n"},
        {"; sounds\n", "; sounds\n"},
        {"", ""},
    };
    write_input("a.bin", {1, 2});
    write_input("b.bin", {3});
    for (const held_case& test : cases) {
        test_support::write_file(dir / "out.asm", test.held);
        run_result first = blobfold("a.bin out.asm a");
        EXPECT_EQ(first.status, 0) << test.held;
        EXPECT_EQ(first.output, read_console("a.bin", 2, "out.asm", "a") + lines({"lines written: 2"})) << test.held;
        EXPECT_EQ(blobfold("b.bin out.asm b").status, 0) << test.held;
        EXPECT_EQ(read_file(dir / "out.asm"), test.before_blocks + "a:\r\n  fcb $1,$2\r\nb:\r\n  fcb $3\r\n")
            << test.held;
    }
}

// Labels in any script are written in UTF-8, as given; so are the names of
// the files, whatever their script or length, shown as given.
TEST_P(Blobfold, LabelsAndNamesInAnyScriptAreTakenAsGiven)
{
    const std::string long_folder = (dir.path / std::string(150, 'a') / std::string(150, 'b')).string();
    std::filesystem::create_directories(long_folder);
    struct named {
        std::string input, listing, label;
    };
    const named cases[] = {
        {"in.bin", "out.asm", "sfx_1*"},
        {"in.bin", "out.asm", "Laser.Shot?"},
        {"\xE5\x8A\xB9\xE6\x9E\x9C.bin", "\xE5\x8A\xB9.asm", "\xE5\x8A\xB9\xE6\x9E\x9C"},                  // Chinese
        {"\xD0\xB7\xD0\xB2.bin", "\xD0\xB7\xD0\xB2.asm", "\xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA"},               // Cyrillic
        {"\xF0\x9F\x92\xA5.bin", "\xF0\x9F\x92\xA5.asm", "boom\xF0\x9F\x92\xA5"},                           // an emoji
        {long_folder + "/in.bin", long_folder + "/" + std::string(50, 'c') + ".asm", "far"},  // over 300 characters
    };
    for (const named& test : cases) {
        test_support::write_file(test.input[0] == '/' ? test.input : dir / test.input, std::vector<std::uint8_t>{7});
        run_result run = blobfold(quote(test.input) + " " + quote(test.listing) + " " + quote(test.label));
        EXPECT_EQ(run.status, 0) << test.label;
        EXPECT_EQ(run.output, read_console(test.input, 1, test.listing, test.label) + lines({"lines written: 2"}))
            << test.label;
        std::string listing = test.listing[0] == '/' ? test.listing : dir / test.listing;
        EXPECT_EQ(read_file(listing).substr(read_file(listing).size() - test.label.size() - 13),
                  test.label + ":\r\n  fcb $7\r\n")
            << test.label;
    }
}

// Windows' start-up could expand "*" and "?" in an argument into the names
// that match; every argument is taken as it is given instead.
TEST_P(Blobfold, WildcardsInTheArgumentsAreTakenAsGiven)
{
    write_input("in1.bin", {1});
    run_result run = blobfold("'in?.bin' 'out*.asm' sfx");
    EXPECT_EQ(run.status, failed);
    EXPECT_EQ(run.output, console({"input file: in?.bin", "Unable to open file in?.bin"}));
}

// An assembler takes no empty label, and none with a blank, a colon or a
// control character in it: refused before anything is opened, even before
// the listing is compared with the input. Control characters show as "?".
TEST_P(Blobfold, ALabelAnAssemblerCannotTakeIsRefused)
{
    write_input("in.bin", {7});
    struct label_case {
        std::string label;
        std::string shown;
    };
    const label_case cases[] = {
        {"", ""},
        {"my sound", "my sound"},
        {"tab\there", "tab?here"},
        {"two\nlines", "two?lines"},
        {"bell\a", "bell?"},
        {"rubout\x7f", "rubout?"},
        {"bright\x1b[1m", "bright?[1m"},
        {"fx:", "fx:"},
        {"a:b", "a:b"},
    };
    for (const label_case& test : cases) {
        for (const char* listing : {"out.asm", "in.bin"}) {
            run_result run = blobfold("in.bin " + std::string(listing) + " " + quote(test.label));
            EXPECT_EQ(run.status, failed) << test.shown;
            EXPECT_EQ(run.output, console({"Invalid label: \"" + test.shown + "\""})) << test.shown;
        }
    }
    EXPECT_FALSE(file_exists(dir / "out.asm"));
    EXPECT_EQ(read_file(dir / "in.bin"), "\x07");
}

TEST_P(Blobfold, AWrongArgumentCountIsMissingParameters)
{
    for (const std::string arguments : {"", "in.bin out.asm", "in.bin out.asm sfx extra"}) {
        run_result run = blobfold(arguments);
        EXPECT_EQ(run.status, failed) << arguments;
        EXPECT_EQ(run.output, console({"Missing parameters."})) << arguments;
    }
}

TEST_P(Blobfold, AnInputThatCannotBeReadLeavesTheListingAlone)
{
    write_input("empty.bin", {});
    std::filesystem::create_directory(dir / "folder");
    const std::string held = "; sounds\r\n";
    test_support::write_file(dir / "out.asm", held);

    run_result missing = blobfold("missing.bin out.asm sfx");
    EXPECT_EQ(missing.status, failed);
    EXPECT_EQ(missing.output, console({"input file: missing.bin", "Unable to open file missing.bin"}));

    run_result empty = blobfold("empty.bin out.asm sfx");
    EXPECT_EQ(empty.status, failed);
    EXPECT_EQ(empty.output, console({"input file: empty.bin", "Input file is empty: empty.bin"}));

    run_result folder = blobfold("folder out.asm sfx");
    EXPECT_EQ(folder.status, failed);
    EXPECT_EQ(folder.output, console({"input file: folder", "Unable to open file folder"}));

    EXPECT_EQ(read_file(dir / "out.asm"), held);
}

// A file of the system's that says it holds 4096 bytes and then gives only a
// few: the read comes up short.
TEST_P(Blobfold, AShortReadIsAnErrorReadingTheFile)
{
    const std::string promising = "/sys/devices/system/cpu/online";
    SKIP_UNLESS(file_exists(promising) && std::filesystem::file_size(promising) > read_file(promising).size(),
                promising << " does not promise more than it gives here");
    std::string promised = std::to_string(std::filesystem::file_size(promising));
    run_result run = blobfold(promising + " out.asm sfx");
    EXPECT_EQ(run.status, failed);
    EXPECT_EQ(run.output, console({"input file: " + promising, "input file length: " + promised + " bytes", "output file: out.asm",
                                   "soundfx label: sfx", "error reading file into buffer"}));
    EXPECT_FALSE(file_exists(dir / "out.asm"));
}

TEST_P(Blobfold, AListingThatCannotBeOpenedFailsTheRun)
{
    write_input("in.bin", {1, 2, 3});
    run_result run = blobfold("in.bin missing/out.asm sfx");
    EXPECT_EQ(run.status, failed);
    EXPECT_EQ(run.output, read_console("in.bin", 3, "missing/out.asm", "sfx") +
                              lines({"Unable to open output file missing/out.asm", "lines written: 0"}));
}

// Appending to the sound effect itself would destroy it, whichever way the
// listing path reaches the input.
TEST_P(Blobfold, AListingThatIsTheInputIsRefused)
{
    std::vector<std::uint8_t> effect = counting(12);
    write_input("fx.bin", effect);
    std::filesystem::create_symlink("fx.bin", dir / "linked.bin");
    std::filesystem::create_hard_link(dir / "fx.bin", dir / "hard.bin");
    for (const std::string listing : {"fx.bin", "./fx.bin", "linked.bin", "hard.bin"}) {
        run_result run = blobfold("fx.bin " + listing + " sfx");
        EXPECT_EQ(run.status, failed) << listing;
        EXPECT_EQ(run.output, console({"Output file is the input file: " + listing})) << listing;
        EXPECT_EQ(read_file(dir / "fx.bin"), std::string(effect.begin(), effect.end())) << listing;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 3);
}

TEST_P(Blobfold, AnInputOfTwoGibibytesIsRefusedUnread)
{
    {
        std::ofstream sparse(dir / "huge.bin", std::ios::binary);
    }
    std::filesystem::resize_file(dir / "huge.bin", std::uintmax_t{1} << 31);
    run_result run = blobfold("huge.bin out.asm sfx");
    EXPECT_EQ(run.status, failed);
    EXPECT_EQ(run.output, console({"input file: huge.bin", "Input file too large: huge.bin"}));
    EXPECT_FALSE(file_exists(dir / "out.asm"));
}

// A listing that holds a NUL byte is no text, most likely the sound effect
// named in the listing's place: it gets nothing, wherever the NUL stands.
// Text, empty or not, still gets its block.
TEST_P(Blobfold, AListingThatHoldsANulByteIsLeftAlone)
{
    write_input("in.bin", {1, 2});
    const std::string binaries[] = {std::string("\0text\r\n", 7), std::string("te\0xt\r\n", 7),
                                    std::string("text\r\n\0", 7), std::string(300000, 'x') + '\0'};
    for (const std::string& held : binaries) {
        test_support::write_file(dir / "fx.bin", held);
        run_result run = blobfold("in.bin fx.bin sfx");
        EXPECT_EQ(run.status, failed) << held.size();
        EXPECT_EQ(run.output, read_console("in.bin", 2, "fx.bin", "sfx") +
                                  lines({"Listing file is not text (it holds a NUL byte): fx.bin", "lines written: 0"}));
        EXPECT_TRUE(read_file(dir / "fx.bin") == held) << held.size();
    }
    for (const std::string text : {"", "; sounds\r\n"}) {
        test_support::write_file(dir / "out.asm", text);
        EXPECT_EQ(blobfold("in.bin out.asm sfx").status, 0) << text;
        EXPECT_EQ(read_file(dir / "out.asm"), text + "sfx:\r\n  fcb $1,$2\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, Blobfold, ::testing::Values(linux_build, windows_build),
                         [](const ::testing::TestParamInfo<platform>& info) { return std::string(info.param.name); });

const std::string linux_header =
    "Blobfold - a utility for convert bin files to asm code.\n"
    "Valid Syntax is: Blobfold <binfilename> <asmfilename> <labelname>\n"
    "\n";

// A full device is a Linux matter: the listing is a link to /dev/full. The
// write fails when the block is closed, or, for a large input, at the first
// chunk, after which nothing more is written. The device keeps none of the
// lines, and the count says so.
TEST(BlobfoldOnLinux, AFailedWriteIsReportedAndFailsTheRun)
{
    SKIP_UNLESS(test_support::full_device_fails(), "/dev/full does not fail writes here");
    for (std::size_t bytes : {std::size_t{25}, larger_than_a_chunk}) {
        temp_dir dir;
        test_support::write_file(dir / "in.bin", std::vector<std::uint8_t>(bytes, 0xAA));
        std::filesystem::create_symlink("/dev/full", dir / "out.asm");
        run_result run = test_support::run_in(dir, test_support::launch(BLOBFOLD_PROGRAM) + " in.bin out.asm sfx");
        std::string length = std::to_string(bytes);
        EXPECT_EQ(run.status, failed);
        EXPECT_EQ(run.output, linux_header + "input file: in.bin\n"
                                             "input file length: " + length + " bytes\n"
                                             "output file: out.asm\n"
                                             "soundfx label: sfx\n"
                                             "bytes read: " + length + "\n"
                                             "Writing file out.asm\n"
                                             "Error writing file out.asm\n"
                                             "lines written: 0\n");
    }
}

// A pipe or a device has no length to measure, and the run says so.
TEST(BlobfoldOnLinux, AnInputThatCannotBeMeasuredIsRefused)
{
    temp_dir dir;
    for (const std::string input : {"printf abc | ", "true | "}) {
        run_result run = test_support::run_in(
            dir, "sh -c " + quote(input + test_support::launch(BLOBFOLD_PROGRAM) + " /dev/stdin out.asm sfx"));
        EXPECT_EQ(run.status, failed);
        EXPECT_EQ(run.output, linux_header + "input file: /dev/stdin\n"
                                             "Input file has no length (a pipe or a device?): /dev/stdin\n");
    }
    run_result device = test_support::run_in(dir, test_support::launch(BLOBFOLD_PROGRAM) + " /dev/zero out.asm sfx");
    EXPECT_EQ(device.status, failed);
    EXPECT_EQ(device.output, linux_header + "input file: /dev/zero\n"
                                            "Input file has no length (a pipe or a device?): /dev/zero\n");
    EXPECT_FALSE(file_exists(dir / "out.asm"));
}

// The largest input the signed 32-bit count holds, 2 GiB less one byte, is
// accepted and measured; with the memory held below that, its buffer cannot
// be had, so nothing is read. (A sparse file: it takes no room on the disk.)
TEST(BlobfoldOnLinux, TheLargestInputIsAcceptedAndNeedsItsBuffer)
{
    if (SANITIZED_BUILD || test_support::programs_are_emulated())
        GTEST_SKIP() << "the sanitizers and the emulator need more address space than the limit leaves";
    SKIP_UNLESS(test_support::can_limit_memory(), "the shell cannot limit a program's memory here");
    temp_dir dir;
    {
        std::ofstream sparse(dir / "huge.bin", std::ios::binary);
    }
    std::filesystem::resize_file(dir / "huge.bin", (std::uintmax_t{1} << 31) - 1);
    constexpr int memory_limit_kib = 512 * 1024;
    run_result run = test_support::run_in(dir, "(ulimit -v " + std::to_string(memory_limit_kib) + " && " +
                                                   test_support::launch(BLOBFOLD_PROGRAM) + " huge.bin out.asm sfx)");
    EXPECT_EQ(run.status, failed);
    EXPECT_EQ(run.output, linux_header +
                              "input file: huge.bin\n"
                              "input file length: 2147483647 bytes\n"
                              "output file: out.asm\n"
                              "soundfx label: sfx\n"
                              "Error allocating buffer memory 2147483647 bytes\n");
    EXPECT_FALSE(file_exists(dir / "out.asm"));
}

// Assembled by a real assembler, the listing gives back the input's bytes.
class BlobfoldAssembled : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!assembler::available())
            GTEST_SKIP() << "dasm is not installed";
    }

    void append(const std::vector<std::uint8_t>& bytes, const std::string& label)
    {
        test_support::write_file(dir / "in.bin", bytes);
        ASSERT_EQ(test_support::run_in(dir, test_support::launch(BLOBFOLD_PROGRAM) + " in.bin sounds.asm " + label).status, 0);
    }

    std::vector<std::uint8_t> assembled()
    {
        assembler::assembly assembly = assembler::assemble(dir, assembler::listing_wrapper("sounds.asm"));
        EXPECT_TRUE(assembly.assembled) << assembly.log;
        return assembly.bytes;
    }

    temp_dir dir;
};

TEST_F(BlobfoldAssembled, EveryLengthAroundALineGivesBackItsBytes)
{
    std::mt19937 random(6803);
    for (int length : {1, 9, 10, 11, 4099}) {
        std::filesystem::remove(dir / "sounds.asm");
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        append(bytes, "sfx");
        EXPECT_EQ(assembled(), bytes) << length;
    }
}

TEST_F(BlobfoldAssembled, TwoBlocksInOneListingFollowEachOther)
{
    append({0, 1, 2, 254, 255}, "first");
    append(counting(23), "second");
    std::vector<std::uint8_t> expected = {0, 1, 2, 254, 255};
    std::vector<std::uint8_t> second = counting(23);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(assembled(), expected);
}

}  // namespace
