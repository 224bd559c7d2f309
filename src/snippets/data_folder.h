// Where the snippet library and the clip history live: the data folder inside the user's application
// data folder, settled once at start (an older folder name is migrated).
#pragma once

#include <filesystem>

namespace corvane {

// The folder name used by older versions.
inline constexpr const char* kLegacyDataFolderName = "VossaMenuBar";

// Returns the folder to keep the data files in, inside `applicationSupport`:
// - only the legacy folder exists: it is renamed to the current name; when that fails the legacy folder
//   itself is used, so the user's files stay reachable and saves keep working;
// - both exist: the current one is used and the legacy folder is left in place untouched;
// - neither exists: the current one is created with its intermediate folders.
// Failures are logged, never thrown; the current folder's path is returned when nothing better exists.
std::filesystem::path settleDataFolder(const std::filesystem::path& applicationSupport);

}  // namespace corvane
