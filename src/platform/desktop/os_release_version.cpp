/*
 * Reads the system's version in words from os-release style files. prettyNameFromOsRelease scans a
 * whole text line by line and keeps the last PRETTY_NAME value, unquoted. versionString tries each
 * configured file in order and returns the first non-empty name. Failing that, it falls back to
 * "Linux" and the kernel release from uname.
 */
#include "platform/desktop/os_release_version.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace corvane {
namespace {

// Shell-style value: double quotes allow \" \\ \$ \` escapes, single quotes are literal, a bare value
// ends at the line's end.
std::string unquoted(std::string_view value) {
    // A single-quoted value is kept literally; no escape inside it is read.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string out;
        std::string_view inner = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // Any backslash followed by another character is dropped and that character kept, so
            // "a\"b" gives a"b; a backslash that is the last inner character is kept as is.
            if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
            out.push_back(inner[i]);
        }
        return out;
    }
    // An unquoted value, or one whose quotes don't match, such as 'x", is returned unchanged.
    return std::string(value);
}

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> prettyNameFromOsRelease(std::string_view text) {
    std::optional<std::string> found;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmedAscii(text.substr(0, end));
        // A last line without a newline empties the text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        constexpr std::string_view kKey = "PRETTY_NAME=";
        // A later PRETTY_NAME line replaces an earlier one; the key matches only at the start of a
        // line, after leading blanks are trimmed.
        if (line.starts_with(kKey)) found = unquoted(trimmedAscii(line.substr(kKey.size())));
    }
    // An empty value counts as absent, so versionString goes on to the next file.
    if (found && found->empty()) return std::nullopt;
    return found;
}

OsReleaseVersion::OsReleaseVersion(std::vector<std::string> files) : files_(std::move(files)) {}

std::string OsReleaseVersion::versionString() const {
    for (const std::string& path : files_) {
        std::ifstream file(path);
        // A missing or unreadable file is skipped.
        if (!file) continue;
        std::ostringstream content;
        content << file.rdbuf();
        if (auto name = prettyNameFromOsRelease(content.str())) return *name;
    }
    struct utsname names {};
    // An empty kernel release gives plain "Linux".
    if (uname(&names) == 0 && names.release[0] != '\0') return std::string("Linux ") + names.release;
    return "Linux";
}

}  // namespace corvane
