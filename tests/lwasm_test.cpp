// What the tools write assembles with lwasm, the 6809 cross assembler, to
// the bytes and symbols dasm gives: the music source, a prefixed copy of it
// and a Blobfold listing, each included by a small top file. lwasm reads the
// blanks after the commas of a row only with --pragma=newsource; the tests
// give it as the README does, on the command line.

#include "tests/assembler.h"
#include "tests/documentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using test_support::launch;
using test_support::run_in;
using test_support::temp_dir;

const std::string examples = std::string(SOURCE_DIR) + "/examples";

struct source_case {
    const char* name;
    const char* commands;  // run in a folder that holds demo.mod, sfx1.bin and explosion.bin
    const char* written;   // the file they write, which the top file includes
    bool music;            // a music source, which names the driver's symbols, or a listing
};

const source_case source_cases[] = {
    {"the demo's music source", "TONEWRIGHT demo.mod", "demo.asm", true},
    {"a prefixed copy", "TONEWRIGHT demo.mod && TONEPROOF --prefix title_ --output title.asm demo.asm", "title.asm",
     true},
    {"a listing of two effects", "BLOBFOLD sfx1.bin sounds.asm sfx1 && BLOBFOLD explosion.bin sounds.asm explosion",
     "sounds.asm", false},
};

TEST(Lwasm, AssemblesWhatTheToolsWriteToDasmsBytes)
{
    if (!assembler::available())
        GTEST_SKIP() << "dasm is not installed";
    if (!assembler::lwasm_available())
        GTEST_SKIP() << "lwasm is not on PATH (no Debian package: the README says how to build it)";
    for (const source_case& source : source_cases) {
        SCOPED_TRACE(source.name);
        temp_dir dir;
        for (const char* example : {"demo.mod", "sfx1.bin", "game/explosion.bin"}) {
            std::filesystem::path shipped = examples + "/" + example;
            std::filesystem::copy(shipped, dir.path / shipped.filename());
        }
        std::string commands = documentation::replace_all(source.commands, {{"TONEWRIGHT", launch(TONEWRIGHT_PROGRAM)},
                                                                            {"TONEPROOF", launch(TONEPROOF_PROGRAM)},
                                                                            {"BLOBFOLD", launch(BLOBFOLD_PROGRAM)}});
        ASSERT_EQ(run_in(dir, "{ " + commands + "; } > /dev/null").status, 0) << commands;
        assembler::assembly dasm = assembler::assemble(
            dir, source.music ? assembler::music_source_wrapper(source.written)
                              : assembler::listing_wrapper(source.written));
        assembler::assembly lwasm = assembler::assemble_with_lwasm(
            dir, source.music ? assembler::lwasm_music_source_top(source.written)
                              : assembler::lwasm_listing_top(source.written));
        ASSERT_TRUE(dasm.assembled) << dasm.log;
        ASSERT_TRUE(lwasm.assembled) << lwasm.log;
        EXPECT_FALSE(lwasm.bytes.empty());
        EXPECT_EQ(lwasm.bytes, dasm.bytes);
        EXPECT_EQ(lwasm.symbols, dasm.symbols);
    }
}

}  // namespace
