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
const char* const shipped_files[] = {"Makefile", "game.s", "demo.mod", "jingle.mod", "laser.bin", "explosion.bin"};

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

test_support::run_result make_game(const temp_dir& dir, const std::string& tonewright, const std::string& goal = "")
{
    return test_support::run_in(dir, "make -C game " + goal + " TONEWRIGHT=" + quote(tonewright) +
                                         " BLOBFOLD=" + quote(test_support::launch(BLOBFOLD_PROGRAM)) +
                                         " TONEPROOF=" + quote(test_support::launch(TONEPROOF_PROGRAM)));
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

    // Each tune's music source assembled alone with the tests' own stand-in
    // symbols: the data must be the same, but for the words that name the
    // driver's, and each tune's symbols carry its prefix.
    struct tune {
        const char* source;
        const char* prefix;
        int song_length;
    };
    unsigned start = assembler::origin;
    for (const tune& song : {tune{"demo.asm", "title_", 5}, tune{"jingle.asm", "level_", 1}}) {
        temp_dir alone;
        std::filesystem::copy(dir / ("game/" + std::string(song.source)), alone / song.source);
        assembler::assembly music = assembler::assemble(alone, assembler::music_source_wrapper(song.source));
        ASSERT_TRUE(music.assembled) << music.log;
        std::string prefix = song.prefix;
        ASSERT_EQ(symbols.at(prefix + "script"), start);
        ASSERT_GE(game.size(), start - assembler::origin + music.bytes.size());
        std::vector<std::uint8_t> expected = music.bytes;
        auto name_driver_word = [&](unsigned address, unsigned value) {
            expected.at(address - start) = static_cast<std::uint8_t>(value >> 8);
            expected.at(address - start + 1) = static_cast<std::uint8_t>(value);
        };
        for (int position = 0; position < song.song_length; ++position) {
            unsigned entry = symbols.at(prefix + "script") + 6 * position;
            unsigned pattern_alone = word_at(music.bytes, entry - start + assembler::origin);
            name_driver_word(entry, pattern_alone - assembler::origin + start);  // where it lies in the game
            name_driver_word(entry + 2, symbols.at("part1"));
            name_driver_word(entry + 4, symbols.at("init_part1"));
        }
        for (const auto& [name, address] : music.symbols) {
            if (name.rfind("pattern", 0) != 0)
                continue;
            ASSERT_EQ(symbols.at(prefix + name), address - assembler::origin + start) << name;
            name_driver_word(symbols.at(prefix + name), symbols.at("adsr"));
            name_driver_word(symbols.at(prefix + name) + 2, symbols.at("twang"));
        }
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), game.begin() + (start - assembler::origin)))
            << song.source;
        start += static_cast<unsigned>(music.bytes.size());
    }
    EXPECT_EQ(word_at(game, symbols.at("title_script")), symbols.at("title_pattern01"));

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

// make check proves the title tune against its module within the music
// area, and leaves its preview to hear; make clean removes it.
TEST_F(GameExample, MakeCheckProvesTheTitleTuneAndWritesItsPreview)
{
    test_support::run_result check = make_game(dir, test_support::launch(TONEWRIGHT_PROGRAM), "check");
    ASSERT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("  Within --max-bytes 1024, 389 bytes to spare.\n"), std::string::npos)
        << check.output;
    EXPECT_EQ(read_file(dir / "game/demo.wav").substr(0, 4), "RIFF");
    test_support::run_result over = test_support::run_in(
        dir, "make -C game check MUSIC_AREA=600 TONEPROOF=" + quote(test_support::launch(TONEPROOF_PROGRAM)));
    EXPECT_NE(over.status, 0);
    EXPECT_NE(over.output.find("  Over --max-bytes 600 by 35 bytes.\n"), std::string::npos) << over.output;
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
