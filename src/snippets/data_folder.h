// Where the snippet library and the clip history live: the data folder inside the user's application
// data folder, settled once at start (an older folder name is migrated).
#pragma once

#include <filesystem>

#include "platform/paths.h"

namespace corvane {

// Returns the folder to keep the data files in, inside `applicationSupport`:
// - only the legacy folder exists: it is renamed to the current name; when that fails the legacy folder
//   itself is used, so the user's files stay reachable and saves keep working; either way the folder
//   and the folders in it become private (0700) and its files readable and writable by the user alone
//   (0600); a legacy folder that is a link moves as a link, and what it points at keeps its modes (the log
//   says the data folder is a link);
// - both exist: the current one is used and the legacy folder is left in place untouched;
// - neither exists: the current one is created with its intermediate folders.
// Failures are logged, never thrown; the current folder's path is returned when nothing better exists.
// The move is one rename, so nothing is ever half moved; starts that may run at once settle one after
// the other (the instance lock does it under a lock of the data home, before it makes the current folder).
std::filesystem::path settleDataFolder(const std::filesystem::path& applicationSupport);

}  // namespace corvane
