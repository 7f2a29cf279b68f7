// The game-build example as a user runs it, its folder copied alone: make
// builds game.bin from the demo module and two sound effects, and game.bin
// holds, where its symbol table says, the bytes of each tune's copy as the
// tracker plays it and both effects.

#include "tests/assembler.h"
#include "tests/documentation.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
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

// The files in the folder and below, by their paths from it.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs make in the copy; the arguments are the goal and the settings, if any.
test_support::run_result make_game(const temp_dir& dir, const std::string& tonewright,
                                   const std::string& arguments = "")
{
    return test_support::run_in(dir, "make -C game " + arguments + " TONEWRIGHT=" + quote(tonewright) +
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

    // Each tune's copy assembled alone with the tests' own stand-in symbols:
    // the data must be the same, but for the words that name the driver's;
    // each copy's symbols carry its prefix, and its first line says what it
    // is.
    struct tune {
        const char* source;
        const char* prefix;
        int song_length;
        const char* module;
    };
    unsigned start = assembler::origin;
    for (const tune& song :
         {tune{"title.asm", "title_", 5, "demo.mod"}, tune{"level.asm", "level_", 1, "jingle.mod"}}) {
        std::string copy = read_file(dir / ("game/" + std::string(song.source)));
        EXPECT_EQ(copy.substr(0, copy.find('\n') + 1),
                  ";--- music data: song 0 of " + std::string(song.module) +
                      " as the tracker plays it at 50 frames a second, packed [written by Toneproof " TONEWRIGHT_VERSION
                      "] ---\n");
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
            if (name.rfind(prefix + "pattern", 0) != 0)
                continue;
            ASSERT_EQ(symbols.at(name), address - assembler::origin + start) << name;
            name_driver_word(symbols.at(name), symbols.at("adsr"));
            name_driver_word(symbols.at(name) + 2, symbols.at("twang"));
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

// make check proves the title tune's copy, the tracker's song 0, against its
// module within the music area, and leaves its preview to hear.
TEST_F(GameExample, MakeCheckProvesTheTitleTuneAndWritesItsPreview)
{
    test_support::run_result check = make_game(dir, test_support::launch(TONEWRIGHT_PROGRAM), "check");
    ASSERT_EQ(check.status, 0) << check.output << check.errors;
    for (const char* line :
         {"  Form: song 0 as the tracker plays it\n", "  Within --max-bytes 1024, 773 bytes to spare.\n"})
        EXPECT_NE(check.output.find(line), std::string::npos) << check.output;
    EXPECT_EQ(read_file(dir / "game/demo.wav").substr(0, 4), "RIFF");
    test_support::run_result over = test_support::run_in(
        dir, "make -C game check MUSIC_AREA=200 TONEPROOF=" + quote(test_support::launch(TONEPROOF_PROGRAM)));
    EXPECT_NE(over.status, 0);
    EXPECT_NE(over.output.find("  Over --max-bytes 200 by 51 bytes.\n"), std::string::npos) << over.output;
}

std::string tonewright()
{
    return test_support::launch(TONEWRIGHT_PROGRAM);
}

// Each sound effect's bytes lie at its label, in the listing's order.
void expect_effects(const std::vector<std::uint8_t>& game, const std::map<std::string, unsigned>& symbols,
                    const std::string& folder, const std::vector<std::pair<std::string, std::string>>& effects)
{
    unsigned after_previous = 0;
    for (const auto& [label, file] : effects) {
        SCOPED_TRACE(label);
        ASSERT_EQ(symbols.count(label), 1u);
        unsigned offset = symbols.at(label) - assembler::origin;
        EXPECT_GE(offset, after_previous);
        std::vector<std::uint8_t> sound = bytes_of(read_file(folder + "/" + file));
        ASSERT_LE(offset + sound.size(), game.size());
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), game.begin() + offset));
        after_previous = offset + static_cast<unsigned>(sound.size());
    }
}

// Tunes, effects and a music area of one's own, set on make's command line:
// the game holds the tunes and effects named, labelled by their names, make
// check holds the title tune to the area given and names its preview after
// the module, and make clean with the same settings leaves what was there.
struct settings_case {
    const char* name;
    const char* settings;
    std::vector<std::pair<std::string, std::string>> own_files;  // made from shipped ones, before make
    int title_length, level_length;                              // the songs' lengths, in positions
    std::vector<std::pair<std::string, std::string>> effects;    // label, file
    const char* check_line;
    const char* preview;
};

const settings_case settings_cases[] = {
    {"own tunes in a folder, one effect, a larger area",
     "TITLE=song.mod LEVEL=tunes/boss.mod SOUNDS=sfx/boom.bin MUSIC_AREA=8192",
     {{"song.mod", "jingle.mod"}, {"tunes/boss.mod", "demo.mod"}, {"sfx/boom.bin", "laser.bin"}},
     1,
     5,
     {{"boom", "sfx/boom.bin"}},
     "  Within --max-bytes 8192, 8148 bytes to spare.\n",
     "song.wav"},
    {"one tune twice, three effects in another order",
     "TITLE=demo.mod LEVEL=demo.mod 'SOUNDS=explosion.bin sfx/boom.bin laser.bin' MUSIC_AREA=256",
     {{"sfx/boom.bin", "jingle.mod"}},
     5,
     5,
     {{"explosion", "explosion.bin"}, {"boom", "sfx/boom.bin"}, {"laser", "laser.bin"}},
     "  Within --max-bytes 256, 5 bytes to spare.\n",
     "demo.wav"},
    {"no effects", "SOUNDS=", {}, 5, 1, {}, "  Within --max-bytes 1024, 773 bytes to spare.\n", "demo.wav"},
};

TEST_F(GameExample, TunesEffectsAndAreaSetOnTheCommandLine)
{
    for (const settings_case& settings : settings_cases) {
        SCOPED_TRACE(settings.name);
        temp_dir own;
        copy_example(own);
        std::string game_folder = own / "game";
        for (const auto& [name, shipped] : settings.own_files) {
            std::filesystem::create_directories(std::filesystem::path(game_folder + "/" + name).parent_path());
            std::filesystem::copy(examples + "/game/" + shipped, game_folder + "/" + name);
        }
        std::vector<std::string> before = files_in(game_folder);

        test_support::run_result make = make_game(own, tonewright(), settings.settings);
        ASSERT_EQ(make.status, 0) << make.output << make.errors;
        std::vector<std::uint8_t> game = bytes_of(read_file(game_folder + "/game.bin"));
        std::map<std::string, unsigned> symbols = assembler::read_symbols(game_folder + "/game.sym");
        EXPECT_EQ(symbols.at("title_songLength"), static_cast<unsigned>(settings.title_length));
        EXPECT_EQ(symbols.at("level_songLength"), static_cast<unsigned>(settings.level_length));
        expect_effects(game, symbols, game_folder, settings.effects);
        for (const char* shipped_effect : {"laser", "explosion"}) {
            bool named = std::any_of(settings.effects.begin(), settings.effects.end(),
                                     [&](const auto& effect) { return effect.first == shipped_effect; });
            EXPECT_EQ(symbols.count(shipped_effect), named ? 1u : 0u) << shipped_effect;
        }

        test_support::run_result check = make_game(own, tonewright(), "check " + std::string(settings.settings));
        EXPECT_EQ(check.status, 0) << check.output << check.errors;
        EXPECT_NE(check.output.find(settings.check_line), std::string::npos) << check.output;
        EXPECT_EQ(read_file(game_folder + "/" + settings.preview).substr(0, 4), "RIFF");

        EXPECT_EQ(test_support::run_in(own, "make -C game clean " + std::string(settings.settings)).status, 0);
        EXPECT_EQ(files_in(game_folder), before);
    }
}

// A make with other tunes than the last one's remakes the copies even when
// the other tune's music source is older than they are; and one whose
// effect fails leaves no listing that a second make would take as made.
TEST_F(GameExample, MakeFollowsTheSettingsAndStopsAgainOnAFailedEffect)
{
    for (const char* settings : {"", "TITLE=jingle.mod", ""}) {
        test_support::run_result make = make_game(dir, tonewright(), settings);
        ASSERT_EQ(make.status, 0) << make.output << make.errors;
        EXPECT_EQ(assembler::read_symbols(dir / "game/game.sym").at("title_songLength"), *settings ? 1u : 5u)
            << settings;
    }
    test_support::write_file(dir / "game/empty.bin", "");
    for (int attempt = 0; attempt < 2; ++attempt) {
        test_support::run_result make = make_game(dir, tonewright(), "'SOUNDS=laser.bin empty.bin'");
        EXPECT_NE(make.status, 0) << attempt;
        EXPECT_NE(make.output.find("Input file is empty: empty.bin\n"), std::string::npos) << make.output;
    }
}

// A module name the Makefile cannot follow is refused before anything is made.
TEST_F(GameExample, RefusesModuleNamesItCannotFollow)
{
    for (const char* settings : {"TITLE=SONG.MOD", "LEVEL=title.mod", "TITLE=sounds.mod"}) {
        test_support::run_result make = make_game(dir, tonewright(), settings);
        EXPECT_NE(make.status, 0) << settings;
        EXPECT_NE(make.errors.find(std::string(settings).substr(std::string(settings).find('=') + 1)),
                  std::string::npos)
            << make.errors;
        EXPECT_FALSE(test_support::file_exists(dir / "game/game.settings")) << settings;
    }
}

// What make and make check write, under any settings, is ignored by git in
// the project's own examples/game.
TEST_F(GameExample, WhatMakeWritesIsIgnoredByGit)
{
    if (!test_support::have_program("git") ||
        test_support::run_in(dir, "git -C " + quote(SOURCE_DIR) + " rev-parse --git-dir").status != 0)
        GTEST_SKIP() << "git is not installed, or the sources are no git work tree";
    std::filesystem::create_directories(dir / "game/tunes");
    std::filesystem::copy(examples + "/game/demo.mod", dir / "game/tunes/boss.mod");
    std::vector<std::string> before = files_in(dir / "game");
    for (const char* run : {"", "check", "TITLE=tunes/boss.mod", "check TITLE=tunes/boss.mod"})
        ASSERT_EQ(make_game(dir, tonewright(), run).status, 0) << run;
    std::vector<std::string> after = files_in(dir / "game"), made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    EXPECT_EQ(made.size(), 17u);
    for (const std::string& name : made)
        EXPECT_EQ(test_support::run_in(dir, "git -C " + quote(SOURCE_DIR) + " check-ignore -q --no-index " +
                                                quote("examples/game/" + name))
                      .status,
                  0)
            << name;
}

// The README's commands, run in the project folder there, build and check
// the copy here, with the jingle as the user's song.mod.
TEST_F(GameExample, TheReadmesCommandsBuildAndCheck)
{
    std::vector<std::string> blocks =
        documentation::code_blocks(documentation::readme(), "## The game-build example");
    ASSERT_EQ(blocks.size(), 2u);
    std::filesystem::copy(examples + "/game/jingle.mod", dir / "game/song.mod");
    const std::string folder = "make -C examples/game";
    std::vector<test_support::run_result> runs;
    for (const std::string& block : blocks) {
        ASSERT_EQ(block.rfind(folder, 0), 0u) << block;
        runs.push_back(make_game(dir, tonewright(), block.substr(folder.size(), block.size() - folder.size() - 1)));
        ASSERT_EQ(runs.back().status, 0) << block << runs.back().output << runs.back().errors;
    }
    EXPECT_NE(runs[1].output.find("  Within --max-bytes 8192, 8148 bytes to spare.\n"), std::string::npos)
        << runs[1].output;
    EXPECT_EQ(assembler::read_symbols(dir / "game/game.sym").at("title_songLength"), 1u);
    EXPECT_EQ(read_file(dir / "game/song.wav").substr(0, 4), "RIFF");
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
