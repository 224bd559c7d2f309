/*
 * Adds a dotted extension to a path's file name unless the name already ends in it, comparing
 * letters regardless of case.
 */
#include "platform/file_dialogs.h"

#include <algorithm>
#include <cctype>

namespace corvane {

namespace {

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - std::ptrdiff_t(ending.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

}  // namespace

std::filesystem::path withFileExtension(const std::filesystem::path& path, std::string_view extension) {
    std::string name = path.filename().string();
    // A path with no file name, such as one ending in a separator, comes back unchanged.
    if (name.empty()) return path;
    const std::string dotted = "." + std::string(extension);
    if (endsWithIgnoringAsciiCase(name, dotted)) return path;
    // A trailing dot is reused, so "notes." becomes "notes.json", as "notes" does.
    name += name.back() == '.' ? std::string(extension) : dotted;
    return path.parent_path() / name;
}

}  // namespace corvane
