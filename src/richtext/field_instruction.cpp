/*
 * Splits an instruction into tokens: runs of blanks separate them, and a double-quoted string is
 * one token with its quotes removed. It then reads a HYPERLINK from them. The first token must be
 * an unquoted HYPERLINK in any ASCII case, the first token that is not a switch is the URL, and a
 * \l value is added as a fragment.
 */
#include "richtext/field_instruction.h"

#include <vector>

namespace corvane {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<Token> tokens(std::string_view instruction) {
    std::vector<Token> result;
    std::size_t i = 0;
    while (i < instruction.size()) {
        if (isBlank(instruction[i])) {
            ++i;
        } else if (instruction[i] == '"') {
            std::size_t close = instruction.find('"', i + 1);
            // A quote that never closes takes the rest of the instruction; i then passes the end
            // and the loop stops.
            if (close == std::string_view::npos) close = instruction.size();
            result.push_back({std::string(instruction.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            // A bare word also ends at a quote, so HYPERLINK"x" gives two tokens.
            std::size_t start = i;
            while (i < instruction.size() && !isBlank(instruction[i]) && instruction[i] != '"') ++i;
            result.push_back({std::string(instruction.substr(start, i - start)), false});
        }
    }
    return result;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> hyperlinkTarget(std::string_view instruction) {
    auto parts = tokens(instruction);
    if (parts.empty() || parts[0].quoted || !equalsIgnoringAsciiCase(parts[0].text, "HYPERLINK")) {
        return std::nullopt;
    }
    std::string url;
    std::string bookmark;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const Token& token = parts[i];
        if (!token.quoted && token.text.starts_with('\\')) {
            // \l names a bookmark; \o (tool tip) and \t (target frame) take a value we do not use;
            // the other switches (\h, \m, \n) take none.
            bool takesValue = token.text == "\\l" || token.text == "\\o" || token.text == "\\t";
            // A switch that needs a value but ends the instruction takes nothing. For HYPERLINK \l
            // "sec2" the URL stays empty, the bookmark is sec2, and the result is "#sec2".
            if (takesValue && i + 1 < parts.size()) {
                if (token.text == "\\l") bookmark = parts[i + 1].text;
                ++i;
            }
        } else if (url.empty()) {
            // Only the first target counts; later bare or quoted tokens are ignored.
            url = token.text;
        }
    }
    if (!bookmark.empty()) url += "#" + bookmark;
    if (url.empty()) return std::nullopt;
    return url;
}

}  // namespace corvane
