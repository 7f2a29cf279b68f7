// The README's examples run as a newcomer runs them, in a copy of the
// project folder's examples, and print what the README shows, byte for byte;
// and the change log names the versions the Debian change log and the build
// name.

#include "tests/documentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using test_support::read_file;
using test_support::run_result;
using test_support::temp_dir;

const std::string examples = std::string(SOURCE_DIR) + "/examples";

// The README's command block, one line, runs in the project folder; here
// the folder holds the examples, and the build's programs stand in for
// ./build/.
run_result run_readme_command(const temp_dir& dir, std::string block)
{
    if (!block.empty() && block.back() == '\n')
        block.pop_back();
    EXPECT_EQ(block.find('\n'), std::string::npos) << block;
    std::filesystem::create_directories(dir / "examples");
    for (const char* name : {"demo.mod", "sfx1.bin", "soundtrack.mod"})
        std::filesystem::copy(examples + "/" + name, dir / ("examples/" + std::string(name)),
                              std::filesystem::copy_options::overwrite_existing);
    return test_support::run_in(
        dir, documentation::replace_all(block, {{"./build/Tonewright", test_support::launch(TONEWRIGHT_PROGRAM)},
                                                {"./build/Blobfold", test_support::launch(BLOBFOLD_PROGRAM)},
                                                {"./build/Toneproof", test_support::launch(TONEPROOF_PROGRAM)}}));
}

TEST(Readme, TheWorkedExamplePrintsAndWritesWhatItShows)
{
    std::vector<std::string> blocks = documentation::code_blocks(documentation::readme(), "## A worked example");
    ASSERT_GE(blocks.size(), 3u);
    temp_dir dir;
    run_result run = run_readme_command(dir, blocks[0]);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(documentation::as_shown(run.output), blocks[1]);
    // The music source is shown from its first line up to a line "\t...".
    std::string shown = blocks[2].substr(0, blocks[2].find("\t...\n"));
    ASSERT_LT(shown.size(), blocks[2].size());
    EXPECT_EQ(read_file(dir / "examples/demo.asm").substr(0, shown.size()), shown);
}

TEST(Readme, TheBlobfoldExamplePrintsAndWritesWhatItShows)
{
    std::vector<std::string> blocks = documentation::code_blocks(documentation::readme(), "## Blobfold");
    ASSERT_GE(blocks.size(), 3u);
    temp_dir dir;
    run_result run = run_readme_command(dir, blocks[0]);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, blocks[1]);
    EXPECT_EQ(read_file(dir / "examples/sounds.asm"), documentation::replace_all(blocks[2], {{"\n", "\r\n"}}));
}

// After the worked example: the proof, the preview and a prefixed copy.
TEST(Readme, TheToneproofExamplesPrintAndWriteWhatTheyShow)
{
    std::vector<std::string> worked = documentation::code_blocks(documentation::readme(), "## A worked example");
    std::vector<std::string> blocks =
        documentation::code_blocks(documentation::readme(), "## Hear and measure what the driver gets");
    ASSERT_GE(blocks.size(), 4u);
    temp_dir dir;
    ASSERT_EQ(run_readme_command(dir, worked[0]).status, 0);
    run_result proof = run_readme_command(dir, blocks[0]);
    EXPECT_EQ(proof.status, 0);
    EXPECT_EQ(proof.output, blocks[1]);
    EXPECT_EQ(run_readme_command(dir, blocks[2]).status, 0);
    EXPECT_EQ(read_file(dir / "examples/demo.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(run_readme_command(dir, blocks[3]).status, 0);
    EXPECT_NE(read_file(dir / "examples/title.asm").find("title_script:\n"), std::string::npos);
}

// The copy the game needs, before and after, on the soundtrack: each
// command block (each line a command) succeeds and prints what the block
// after it shows, unless another command block follows.
TEST(Readme, TheCopyTheGameNeedsPrintsAndWritesWhatItShows)
{
    std::vector<std::string> blocks =
        documentation::code_blocks(documentation::readme(), "### The copy the game needs");
    ASSERT_EQ(blocks.size(), 9u);
    auto is_command = [](const std::string& block) {
        return block.rfind("./build/", 0) == 0 || block.rfind("head ", 0) == 0;
    };
    temp_dir dir;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (!is_command(blocks[index]))
            continue;
        std::string output;
        std::istringstream commands(blocks[index]);
        for (std::string command; std::getline(commands, command);) {
            // Braces keep the last command of a pipeline reading the pipe.
            run_result run = run_readme_command(dir, "{ " + command + "; }");
            EXPECT_EQ(run.status, 0) << command << run.errors;
            output += run.output;
        }
        if (index + 1 < blocks.size() && !is_command(blocks[index + 1])) {
            EXPECT_EQ(output, blocks[index + 1]) << blocks[index];
        }
    }
}

// After the worked example, both top files assemble the music source, each
// with its own command, to the same bytes, as many as the README says.
TEST(Readme, BothAssemblersTopFilesGiveTheSameBytes)
{
    for (const char* assembler : {"dasm", "lwasm"})
        if (!test_support::have_program(assembler))
            GTEST_SKIP() << assembler << " is not on PATH";
    std::vector<std::string> worked = documentation::code_blocks(documentation::readme(), "## A worked example");
    std::vector<std::string> blocks =
        documentation::code_blocks(documentation::readme(), "## Assembling the music source");
    ASSERT_EQ(blocks.size(), 4u);
    temp_dir dir;
    ASSERT_EQ(run_readme_command(dir, worked[0]).status, 0);
    test_support::write_file(dir / "examples/top.s", blocks[0]);
    test_support::write_file(dir / "examples/top.asm", blocks[2]);
    for (const std::string& command : {blocks[1], blocks[3]}) {
        run_result run = run_readme_command(dir, command);
        EXPECT_EQ(run.status, 0) << command << run.output << run.errors;
    }
    std::string dasm = read_file(dir / "examples/dasm.bin");
    EXPECT_EQ(read_file(dir / "examples/lwasm.bin"), dasm);
    EXPECT_NE(documentation::readme().find("Both write the same " + std::to_string(dasm.size()) + " bytes"),
              std::string::npos);
}

// Before the package is installed, the README reads a manual page with
// "man -l" from the project's folder: the page is there, and man shows it.
TEST(Readme, TheManualPageCanBeReadBeforeInstalling)
{
    std::string readme = documentation::readme();
    std::regex shown("`man -l ([^`]+)`");
    std::vector<std::string> paths;
    for (std::sregex_iterator match(readme.begin(), readme.end(), shown), end; match != end; ++match)
        paths.push_back((*match)[1]);
    EXPECT_EQ(paths, std::vector<std::string>{"man/Toneproof.1"});
    SKIP_UNLESS(test_support::run_in(temp_dir(), "command -v man").status == 0, "man is not installed");
    temp_dir dir;
    std::filesystem::create_directory(dir / "man");
    std::filesystem::copy(std::string(SOURCE_DIR) + "/man/Toneproof.1", dir / "man/Toneproof.1");
    run_result page = test_support::run_in(dir, "MANPAGER=cat MANWIDTH=80 man -l man/Toneproof.1");
    EXPECT_EQ(page.status, 0) << page.errors;
    EXPECT_EQ(page.output.rfind("TONEPROOF(1)", 0), 0u) << page.output;
}

// The rule the README recommends is the one the game-build example runs.
TEST(Readme, TheMakefileRuleIsTheGameExamples)
{
    std::vector<std::string> blocks = documentation::code_blocks(documentation::readme(), "## In a Makefile");
    ASSERT_GE(blocks.size(), 1u);
    std::string rule = documentation::replace_all(blocks[0], {{"Tonewright", "$(TONEWRIGHT)"}});
    EXPECT_NE(read_file(examples + "/game/Makefile").find(rule), std::string::npos) << rule;
}

// Every match of the pattern's first group, in order.
std::vector<std::string> versions_in(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    std::regex version(pattern, std::regex::multiline);
    for (std::sregex_iterator match(text.begin(), text.end(), version), end; match != end; ++match)
        found.push_back((*match)[1]);
    return found;
}

TEST(Changelog, NamesTheDebianVersionsNewestFirstTheBuildsAtTheTop)
{
    std::vector<std::string> versions =
        versions_in(read_file(std::string(SOURCE_DIR) + "/CHANGELOG.md"), "^## ([0-9][^ ]*) ");
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(versions, versions_in(read_file(std::string(SOURCE_DIR) + "/packaging/debian/changelog"),
                                    "^tonewright \\(([^)]*)\\)"));
    EXPECT_EQ(versions_in(read_file(std::string(SOURCE_DIR) + "/CMakeLists.txt"), "^project\\(Tonewright VERSION ([^ ]*) "),
              std::vector<std::string>{versions.front()});
}

}  // namespace
