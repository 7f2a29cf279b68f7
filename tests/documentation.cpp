/*
 * Splits README Markdown and roff manual pages from the source tree into lines, then walks them in
 * order with a few flags to pick out the fenced code blocks under one heading, or each example's
 * commands with their output. replace_all serves both the roff unescaping and as_shown.
 */
#include "tests/documentation.h"

#include <algorithm>
#include <sstream>

namespace documentation {

namespace {

const std::string fence = "```";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops the final newline, so text ending in "\n" yields no empty last line.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::size_t indentation(const std::string& line)
{
    std::size_t blanks = line.find_first_not_of(' ');
    // A line of only spaces counts as all indentation, so a block keeps it as an empty line.
    return blanks == std::string::npos ? line.size() : blanks;
}

bool is_fence(const std::string& line)
{
    // Only the three characters after the indentation are compared, so "```cpp" also opens a
    // block.
    return line.compare(indentation(line), fence.size(), fence) == 0;
}

// The number of '#' that start a heading line; 0 for any other line.
std::size_t heading_level(const std::string& line)
{
    std::size_t level = line.find_first_not_of('#');
    // "## Blobfold" gives 2; "#" alone or "#tag" gives 0, as no space follows the hashes.
    return level != std::string::npos && level > 0 && line[level] == ' ' ? level : 0;
}

// The roff escapes the example blocks use.
std::string unescaped(const std::string& roff_line)
{
    return replace_all(roff_line, {{"\\-", "-"}, {"\\e", "\\"}, {"\\&", ""}});
}

}  // namespace

std::string readme()
{
    return test_support::read_file(std::string(SOURCE_DIR) + "/README.md");
}

std::string manual_page(const std::string& page)
{
    return test_support::read_file(std::string(SOURCE_DIR) + "/man/" + page);
}

std::vector<std::string> code_blocks(const std::string& markdown, const std::string& heading)
{
    std::vector<std::string> blocks;
    std::vector<std::string> lines = lines_of(markdown);
    // The section ends at the first later heading of this level or above, such as a "#" or "##"
    // line after "## Blobfold".
    std::size_t level = heading_level(heading);
    bool in_section = false, in_block = false;
    std::size_t block_indentation = 0;
    for (const std::string& line : lines) {
        // Inside a block a heading does not end the section, and a line loses at most the fence's
        // indentation: with the fence at 3 spaces, a line at 5 keeps 2.
        if (in_block) {
            if (is_fence(line))
                in_block = false;
            else
                blocks.back() += line.substr(std::min(block_indentation, indentation(line))) + "\n";
        } else if (line == heading) {
            in_section = true;
        } else if (in_section && heading_level(line) > 0 && heading_level(line) <= level) {
            break;
        } else if (in_section && is_fence(line)) {
            in_block = true;
            block_indentation = indentation(line);
            blocks.emplace_back();
        }
    }
    return blocks;
}

std::vector<std::vector<step>> example_sessions(const std::string& roff)
{
    std::vector<std::vector<step>> sessions;
    bool in_example = false, first_line = false, in_session = false;
    for (const std::string& line : lines_of(roff)) {
        bool is_command = line.rfind("$ ", 0) == 0;
        if (line == ".EX") {
            in_example = first_line = true;
        } else if (line == ".EE") {
            in_example = in_session = false;
        } else if (in_example) {
            // Only an example whose first line is a command is kept; each text line after that
            // goes to the output of the command above it.
            if (first_line && is_command) {
                in_session = true;
                sessions.emplace_back();
            }
            first_line = false;
            if (in_session && is_command)
                sessions.back().push_back({unescaped(line.substr(2)), ""});
            else if (in_session)
                sessions.back().back().output += unescaped(line) + "\n";
        }
    }
    return sessions;
}

std::string replace_all(std::string text, const replacements& pairs)
{
    // The search resumes after the inserted text, so a replacement that contains its own pattern
    // is not scanned again.
    for (const auto& [from, to] : pairs)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

std::string as_shown(const std::string& output)
{
    return replace_all(output, {{"\r", ""}, {"\a", ""}});
}

}  // namespace documentation
