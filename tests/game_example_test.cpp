// The game-build example as a user runs it, its folder copied alone: make
// builds game.bin from the demo module and two sound effects, and game.bin
// holds, where its symbol table says, the demo's script and pattern bytes
// and both effects.

#include "assembler.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::quote;
using test_support::read_file;
using test_support::temp_dir;

const std::string examples = std::string(SOURCE_DIR) + "/examples";

unsigned word_at(const std::vector<std::uint8_t>& image, unsigned address)
{
    unsigned offset = address - assembler::origin;
    return image.at(offset) << 8 | image.at(offset + 1);
}

std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// What the folder ships with, and what is installed of it.
const char* const shipped_files[] = {"Makefile", "game.s", "demo.mod", "laser.bin", "explosion.bin"};

// The example's folder copied alone, as a user copies it: nothing beside it.
void copy_example(const temp_dir& dir)
{
    std::filesystem::create_directory(dir / "game");
    for (const char* name : shipped_files)
        std::filesystem::copy(examples + "/game/" + name, dir / ("game/" + std::string(name)));
}

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

test_support::run_result make_game(const temp_dir& dir, const std::string& tonewright)
{
    return test_support::run_in(dir, "make -C game TONEWRIGHT=" + quote(tonewright) +
                                         " BLOBFOLD=" + quote(test_support::launch(BLOBFOLD_PROGRAM)));
}

class GameExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!assembler::available() || !test_support::have_program("make"))
            GTEST_SKIP() << "dasm or make is not installed";
        copy_example(dir);
    }

    temp_dir dir;
};

TEST_F(GameExample, MakeBuildsTheGameFromTheDemoAndTwoEffects)
{
    test_support::run_result make = make_game(dir, test_support::launch(TONEWRIGHT_PROGRAM));
    ASSERT_EQ(make.status, 0) << make.output << make.errors;
    std::vector<std::uint8_t> game = bytes_of(read_file(dir / "game/game.bin"));
    std::map<std::string, unsigned> symbols = assembler::read_symbols(dir / "game/game.sym");

    // The same music source assembled with the tests' own stand-in symbols:
    // the data must be the same, but for the words that name the driver's.
    std::filesystem::copy(dir / "game/demo.asm", dir / "demo.asm");
    assembler::assembly music = assembler::assemble(dir, assembler::music_source_wrapper("demo.asm"));
    ASSERT_TRUE(music.assembled) << music.log;
    ASSERT_EQ(symbols.at("script"), assembler::origin);
    ASSERT_GE(game.size(), music.bytes.size());
    std::vector<std::uint8_t> expected = music.bytes;
    auto name_driver_word = [&](unsigned address, unsigned value) {
        expected.at(address - assembler::origin) = static_cast<std::uint8_t>(value >> 8);
        expected.at(address - assembler::origin + 1) = static_cast<std::uint8_t>(value);
    };
    const int song_length = 5;  // the demo plays patterns 1, 0, 2, 0, 3
    for (int position = 0; position < song_length; ++position) {
        unsigned entry = symbols.at("script") + 6 * position;
        name_driver_word(entry + 2, symbols.at("part1"));
        name_driver_word(entry + 4, symbols.at("init_part1"));
    }
    for (const char* pattern : {"pattern00", "pattern01", "pattern02", "pattern03"}) {
        ASSERT_EQ(symbols.at(pattern), music.symbols.at(pattern)) << pattern;
        name_driver_word(symbols.at(pattern), symbols.at("adsr"));
        name_driver_word(symbols.at(pattern) + 2, symbols.at("twang"));
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), game.begin()));
    EXPECT_EQ(word_at(game, symbols.at("script")), symbols.at("pattern01"));

    for (const char* effect : {"laser", "explosion"}) {
        std::vector<std::uint8_t> sound = bytes_of(read_file(examples + "/game/" + effect + ".bin"));
        unsigned offset = symbols.at(effect) - assembler::origin;
        ASSERT_LE(offset + sound.size(), game.size()) << effect;
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), game.begin() + offset)) << effect;
    }
}

// A build that succeeds keeps the converter's console in its log but shows
// its cautions and warnings (the demo has a note too low), and make clean
// leaves just what ships.
TEST_F(GameExample, MakeCleanLeavesTheShippedFiles)
{
    test_support::run_result make = make_game(dir, test_support::launch(TONEWRIGHT_PROGRAM));
    ASSERT_EQ(make.status, 0) << make.output << make.errors;
    EXPECT_EQ(make.output.find("Tonewright v"), std::string::npos) << make.output;
    EXPECT_NE(make.output.find("\a*** Attention: Pattern $03 Voice $01 Position $10 is too low! ***\n"),
              std::string::npos)
        << make.output;
    EXPECT_EQ(test_support::run_in(dir, "make -C game clean").status, 0);
    std::vector<std::string> shipped(std::begin(shipped_files), std::end(shipped_files));
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(files_in(dir / "game"), shipped);
}

// A disk that fills while the music source is written fails the build and
// leaves no half file behind, so the next make converts again and builds.
TEST_F(GameExample, MakeAfterAFailedConversionConvertsAgain)
{
    if (!test_support::can_trace())
        GTEST_SKIP() << "strace is not installed or may not trace here";
    // strace knows a written file by its whole path.
    std::string music_source = (std::filesystem::canonical(dir.path / "game") / "demo.asm").string();
    std::string failing = test_support::with_injected_fault(test_support::launch(TONEWRIGHT_PROGRAM),
                                                            "write:error=ENOSPC -P " + quote(music_source));
    test_support::run_result failed = make_game(dir, failing);
    EXPECT_NE(failed.status, 0);
    // The log of the failed conversion is shown whole.
    EXPECT_NE(failed.output.find("Runtime error 28 at $00000003\ndemo.asm: No space left on device\n"),
              std::string::npos)
        << failed.output;
    EXPECT_FALSE(test_support::file_exists(dir / "game/demo.asm"));

    test_support::run_result again = make_game(dir, test_support::launch(TONEWRIGHT_PROGRAM));
    EXPECT_EQ(again.status, 0) << again.output << again.errors;
    EXPECT_TRUE(test_support::file_exists(dir / "game/game.bin"));
}

}  // namespace
