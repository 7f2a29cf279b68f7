// The demo module shipped in examples/ (and the game example's jingle, and
// the soundtrack of the README's copy for the game) is the one its generator
// writes, and it converts cleanly.

#include "tests/assembler.h"
#include "tests/tonewright/tonewright_session.h"

#include <gtest/gtest.h>

namespace {

using namespace tonewright_session;
using test_support::read_file;

const std::string shipped_demo = std::string(SOURCE_DIR) + "/examples/demo.mod";

// The game-build example carries its own copy, so its folder stands alone.
TEST(Demo, TheShippedModulesAreTheGeneratorsOutput)
{
    temp_dir dir;
    run_result run = test_support::run_in(dir, test_support::launch(MAKE_DEMO_PROGRAM) + " demo.mod jingle.mod soundtrack.mod");
    ASSERT_EQ(run.status, 0);
    for (const std::string& shipped : {shipped_demo, std::string(SOURCE_DIR) + "/examples/game/demo.mod"})
        EXPECT_EQ(read_file(dir / "demo.mod"), read_file(shipped)) << shipped;
    EXPECT_EQ(read_file(dir / "jingle.mod"), read_file(std::string(SOURCE_DIR) + "/examples/game/jingle.mod"));
    EXPECT_EQ(read_file(dir / "soundtrack.mod"), read_file(std::string(SOURCE_DIR) + "/examples/soundtrack.mod"));
}

TEST(Demo, ConvertsWithOneTooLowNoteAndAssembles)
{
    temp_dir dir;
    test_support::write_file(dir / "demo.mod", read_file(shipped_demo));
    run_result run = tonewright(dir, "demo.mod");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, full_run("demo.", "\a*** Attention: Pattern $03 Voice $01 Position $10 is too low! ***\n"));
    std::string music = read_file(dir / "demo.asm");
    EXPECT_NE(music.find("songLength\tEQU\t$05\nloopPosition\tEQU\t$01\n"), std::string::npos);
    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    assembler::assembly assembly = assembler::assemble(dir, assembler::music_source_wrapper("demo.asm"));
    EXPECT_TRUE(assembly.assembled) << assembly.log;
}

}  // namespace
