#include "snippets/data_folder.h"

#include <system_error>

#include "base/files.h"
#include "base/log.h"
#include "platform/paths.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

void logFailure(std::string_view what, const fs::path& path, const std::error_code& error) {
    logError("Snippets", std::string(what) + " " + path.string() + ": " + error.message());
}

fs::path createdFolder(const fs::path& folder) {
    // Private: the folder holds everything the user copied.
    if (std::error_code error = createPrivateFolders(folder)) {
        logFailure("cannot create the data folder", folder, error);
    }
    return folder;
}

}  // namespace

fs::path settleDataFolder(const fs::path& applicationSupport) {
    const fs::path current = applicationSupport / kDataFolderName;
    const fs::path legacy = applicationSupport / kLegacyDataFolderName;
    std::error_code error;
    const bool hasCurrent = fs::exists(current, error);
    const bool hasLegacy = fs::exists(legacy, error);

    if (hasCurrent && !fs::is_directory(current, error)) {
        // Nothing can be kept until the user clears the way; say so now rather than at every save.
        logError("Snippets",
                 "the data folder " + current.string() + " is not a folder; nothing can be saved");
        return current;
    }
    if (hasCurrent) {
        // The legacy folder may still hold something the user wants; deleting it is not ours to do.
        if (hasLegacy) logLine("Snippets", "both data folders exist; left " + legacy.string() + " in place");
        return current;
    }
    if (!hasLegacy) return createdFolder(current);

    fs::rename(legacy, current, error);
    if (!error) {
        logLine("Snippets", "moved the data folder " + legacy.string() + " to " + current.string());
        return current;
    }
    logFailure("cannot move the legacy data folder to", current, error);
    if (fs::is_directory(legacy, error)) return legacy;
    return createdFolder(current);
}

}  // namespace corvane
