#pragma once
// What the tests of the documents share: the README's code blocks, the
// manual pages' example sessions, and their commands run with this build's
// programs in place of the names the documents use.

#include "tests/test_support.h"

#include <string>
#include <utility>
#include <vector>

namespace documentation {

std::string readme();
std::string manual_page(const std::string& page);  // "Tonewright.1"

// The code blocks (between ``` lines) of the README section under the
// heading line given, such as "## Blobfold", up to the next heading of the
// same level or above. A block indented in a list loses its indentation.
std::vector<std::string> code_blocks(const std::string& markdown, const std::string& heading);

// One command of a manual page's example session and what it prints.
struct step {
    std::string command;
    std::string output;
};

// Each example block (.EX to .EE) of a manual page whose first line is a
// command ("$ " and the command), split into its commands and what each
// prints, with the page's escapes resolved.
std::vector<std::vector<step>> example_sessions(const std::string& roff);

// Each text as the documents write it, paired with what replaces it.
using replacements = std::vector<std::pair<std::string, std::string>>;
std::string replace_all(std::string text, const replacements& pairs);

// What a terminal shows of a program's output: carriage returns and bells
// leave no mark of their own.
std::string as_shown(const std::string& output);

}  // namespace documentation
