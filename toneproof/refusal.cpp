/*
 * Builds and throws the refusal that ends a run, and formats it as it is printed on standard
 * error.
 */
#include "toneproof/refusal.h"

void refuse(int status, const std::string& file, int line, const std::string& reason)
{
    throw refusal{status, file, line, reason};
}

void refuse_usage(const std::string& reason)
{
    throw refusal{exit_usage, "", 0, reason + " (Toneproof --help tells the options)"};
}

std::string refusal_text(const refusal& refused)
{
    std::string text = "Toneproof: ";
    // The line number is added only when above 0, as "demo.asm:12: "; otherwise only the file is
    // named.
    if (!refused.file.empty())
        text += refused.file + (refused.line > 0 ? ":" + std::to_string(refused.line) : "") + ": ";
    return text + refused.reason;
}
