/*
 * Decides whether one line of text reads as a shell command. The text is trimmed, and cheap signs
 * of prose are rejected first. It is then split into blank-separated tokens, leading VAR=value
 * assignments are skipped, and one wrapper such as sudo is skipped. The command token is judged
 * last. A path-like command is accepted at once. A known command is accepted alone, with a shell
 * operator anywhere in the text, with an argument that has option or path syntax, or with a first
 * argument listed for it in kKnownSubcommands.
 */
#include "smartfolders/terminal_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/regex.h"
#include "base/text.h"

namespace corvane {
namespace {

// Measured in bytes on the trimmed text; anything longer is rejected before tokenizing.
constexpr std::size_t kMaxLength = 320;
// A text with 19 or more tokens is rejected.
constexpr std::size_t kMaxTokens = 18;

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// True for a token that looks like an option, a path, a variable, an assignment, a glob or a
// quoted word, e.g. "-v", "./build", "$HOME", "a=b", "*.txt" or "'hi'". tokensOf never yields an
// empty token, so front and back always have a character to read.
bool hasArgumentSyntax(std::string_view token) {
    if (token.starts_with('-')) return true;
    if (token.find_first_of("/~$=:*\\") != std::string_view::npos) return true;
    const char first = token.front();
    const char last = token.back();
    return first == '"' || first == '\'' || last == '"' || last == '\'';
}

// Splits on space, tab, CR, VT and FF, but not on newline, because newlines are rejected before
// this runs. The views point into text, which must outlive them.
std::vector<std::string_view> tokensOf(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto start = text.find_first_not_of(" \t\r\v\f", pos);
        if (start == std::string_view::npos) break;
        auto end = text.find_first_of(" \t\r\v\f", start);
        if (end == std::string_view::npos) end = text.size();
        tokens.push_back(text.substr(start, end - start));
        pos = end;
    }
    return tokens;
}

}  // namespace

bool looksLikeTerminalCommand(std::string_view text) {
    std::string repaired;
    const std::string_view value = trimmedView(text, repaired);
    if (value.empty()) return false;
    // Cheap rejections first: the test runs on every copied text.
    if (value.find('\n') != std::string::npos) return false;
    // Any byte at or above 0x80 belongs to a non-ASCII character, so text with accented letters or
    // emoji is rejected at once.
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    if (value.size() > kMaxLength) return false;
    // A scheme separator, an "@" or a comma followed by a blank rejects the text. For example,
    // "ssh user@host" is rejected even though ssh is a known command.
    if (value.find("://") != std::string::npos || value.find('@') != std::string::npos ||
        value.find(", ") != std::string::npos)
        return false;
    // A trailing period, exclamation mark or question mark reads as the end of a sentence, e.g.
    // "Run make!".
    if (regexMatches("[.!?]$", value)) return false;

    const auto tokens = tokensOf(value);
    if (tokens.empty() || tokens.size() > kMaxTokens) return false;

    std::size_t index = 0;
    while (index < tokens.size() && regexMatches("^[A-Za-z_][A-Za-z0-9_]*=.*$", tokens[index])) ++index;
    if (index == tokens.size()) return false;
    // Only one wrapper is skipped. In "sudo env make" the command token is "env", which
    // kKnownTerminalCommands lacks, so that text is rejected.
    if (contains(kCommandWrappers, lowercased(tokens[index]))) {
        ++index;
        if (index == tokens.size()) return false;
    }
    const std::string_view command = tokens[index];
    if (!regexMatches("^[A-Za-z0-9._/\\-~]+$", command)) return false;
    // A path to a program counts without a known name, e.g. "./build.sh" or "~/bin/tool".
    if (command.starts_with("./") || command.starts_with("/") || command.starts_with("~/")) return true;
    const std::string name = lowercased(command);
    if (!contains(kKnownTerminalCommands, name)) return false;
    // A known command with no arguments, e.g. "pwd", is enough.
    if (index + 1 == tokens.size()) return true;
    // Operators are searched for in the whole value, so "ls | wc" matches on " | ".
    if (std::any_of(kShellOperators.begin(), kShellOperators.end(),
                    [&](std::string_view op) { return value.find(op) != std::string::npos; }))
        return true;
    if (std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(index) + 1, tokens.end(), hasArgumentSyntax))
        return true;
    // Plain arguments count only when the command has a row here and its first argument is listed.
    // "git status" matches and "git hello" does not. "cat notes" fails because cat has no row.
    const auto row = std::find_if(kKnownSubcommands.begin(), kKnownSubcommands.end(),
                                  [&](const KnownSubcommands& r) { return r.command == name; });
    if (row == kKnownSubcommands.end()) return false;
    // Lowercased before comparing, so "git STATUS" matches as "status" does.
    const std::string firstArgument = lowercased(tokens[index + 1]);
    // The row's blank-separated list is split again on each call.
    for (std::string_view accepted : tokensOf(row->firstArguments))
        if (accepted == firstArgument) return true;
    return false;
}

}  // namespace corvane
