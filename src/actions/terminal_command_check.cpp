/*
 * Walks the command one UTF-8 code point at a time and refuses it at the first sequence that is
 * not well-formed or at the first refused character.
 */
#include "actions/terminal_command_check.h"

#include "base/utf8.h"

namespace corvane {

namespace {

bool isRefusedCharacter(char32_t c) {
    // Tab is let through before the range test below, which would otherwise refuse it as a value
    // under 0x20.
    if (c == U'\t') return false;
    if (c < 0x20 || c == 0x7F) return true;
    if (c >= 0x80 && c <= 0x9F) return true;
    if (c == 0x2028 || c == 0x2029) return true;
    if (c >= 0x202A && c <= 0x202E) return true;
    return c >= 0x2066 && c <= 0x2069;
}

}  // namespace

bool isRefusedTerminalCommand(std::string_view command) {
    // An empty command never enters the loop and is not refused.
    for (std::size_t at = 0; at < command.size();) {
        const Utf8Step step = decodeUtf8(command, at);
        if (!step.wellFormed || isRefusedCharacter(step.codePoint)) return true;
        at += step.length;
    }
    return false;
}

}  // namespace corvane
