// The manual pages render without a single warning, in both of the usual
// renderers: man's own (groff) and mandoc; and their examples print what
// they show.

#include "tests/documentation.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using test_support::quote;
using test_support::temp_dir;

const char* const pages[] = {"Tonewright.1", "Blobfold.1", "Toneproof.1"};

std::string page_path(const std::string& page)
{
    return std::string(SOURCE_DIR) + "/man/" + page;
}

// What the renderer says on its error stream.
std::string warnings_of(const std::string& render_command)
{
    temp_dir dir;
    return test_support::run_in(dir, render_command).errors;
}

TEST(ManualPages, ManRendersThemWithoutAWarning)
{
    if (!test_support::have_program("man") || !test_support::have_program("groff"))
        GTEST_SKIP() << "man or groff is not installed";
    for (const char* page : pages)
        for (const char* width : {"80", "60"})
            EXPECT_EQ(warnings_of("MANWIDTH=" + std::string(width) + " man --warnings -l " + quote(page_path(page))),
                      "")
                << page << " at width " << width;
}

TEST(ManualPages, MandocFindsNothingToLint)
{
    if (!test_support::have_program("mandoc"))
        GTEST_SKIP() << "mandoc is not installed";
    for (const char* page : pages) {
        temp_dir dir;
        test_support::run_result lint = test_support::run_in(dir, "mandoc -Tlint " + quote(page_path(page)));
        EXPECT_EQ(lint.status, 0) << page;
        EXPECT_EQ(lint.output + lint.errors, "") << page;
    }
}

// The Windows zip holds the pages as plain text with CR LF line ends,
// rendered by mandoc without the overstrikes of bold and underlined words.
TEST(ManualPages, RenderForWindowsAsPlainText)
{
    if (!test_support::have_program("mandoc"))
        GTEST_SKIP() << "mandoc is not installed";
    for (const char* page : pages) {
        temp_dir dir;
        test_support::run_result render = test_support::run_in(
            dir, quote(CMAKE_PROGRAM) + " -DOUTPUT=page.txt -DPAGE=" + quote(page_path(page)) +
                     " -DMANDOC=\"$(command -v mandoc)\" -P " + quote(std::string(SOURCE_DIR) + "/cmake/windows_text.cmake"));
        ASSERT_EQ(render.status, 0) << render.output << render.errors;
        std::string text = test_support::read_file(dir / "page.txt");
        std::string title = std::string(page).substr(0, std::string(page).find('.'));
        for (char& letter : title)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        EXPECT_EQ(text.rfind(title + "(1)", 0), 0u) << page;
        EXPECT_NE(text.find("\r\nEXIT STATUS\r\n"), std::string::npos) << page;
        EXPECT_EQ(text.find('\b'), std::string::npos) << page;
        EXPECT_EQ(documentation::replace_all(text, {{"\r\n", ""}}).find('\n'), std::string::npos) << page;
    }
}

// The examples run in a folder of their own, one page's after another, as
// a user runs them after installing the package: here the installed
// examples are the project's, and the build's programs are on the path.
// What a step shows is what the terminal shows, standard error included.
TEST(ManualPages, ExamplesPrintWhatThePagesShow)
{
    const documentation::replacements installed = {
        {"/usr/share/doc/tonewright/examples", std::string(SOURCE_DIR) + "/examples"}};
    const documentation::replacements programs = {{"Tonewright ", test_support::launch(TONEWRIGHT_PROGRAM) + " "},
                                                  {"Blobfold ", test_support::launch(BLOBFOLD_PROGRAM) + " "},
                                                  {"Toneproof ", test_support::launch(TONEPROOF_PROGRAM) + " "}};
    for (const char* page : pages) {
        temp_dir dir;
        std::vector<std::vector<documentation::step>> sessions =
            documentation::example_sessions(documentation::manual_page(page));
        EXPECT_FALSE(sessions.empty()) << page;
        for (const std::vector<documentation::step>& session : sessions)
            for (const documentation::step& step : session) {
                std::string command = documentation::replace_all(step.command, installed);
                for (const auto& [name, program] : programs)
                    if (command.rfind(name, 0) == 0)
                        command = program + command.substr(name.size());
                // A terminal shows standard error too, of every command of the line.
                test_support::run_result run = test_support::run_in(dir, "{ { " + command + "; } 2>&1; }");
                EXPECT_EQ(documentation::as_shown(run.output), step.output) << page << ": " << step.command;
            }
    }
}

}  // namespace
