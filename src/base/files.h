// Whole-file reads and crash-safe writes for the data files, and moving an unreadable file out of the way
// before it is written over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"

namespace corvane {

// Writes a temporary file in the same folder, flushes it to disk and renames it over `path`, so readers
// see either the old or the new content. False on any failure; no temporary file is left behind.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);

// The same with the content given as pieces written one after the other (no joined copy is made).
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::string_view>& pieces,
                         std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);

// The content of a regular file; nullopt when it is missing, not a regular file or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Renames `file` to "<name>.unreadable-<UTC timestamp>" beside it (e.g. "snippets.json.unreadable-
// 20261214T093000Z"), adding "-1", "-2", ... when that name is taken. The new path, or nullopt on failure.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, Date now);

}  // namespace corvane
