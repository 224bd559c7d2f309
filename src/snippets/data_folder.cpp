#include "snippets/data_folder.h"

#include <system_error>

#include "base/files.h"
#include "base/log.h"
#include "platform/paths.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

void logFailure(std::string_view what, const fs::path& path, const std::error_code& error) {
    logError(logAreas::snippets, std::string(what) + " " + path.string() + ": " + error.message());
}

fs::path createdFolder(const fs::path& folder) {
    // Private: the folder holds everything the user copied.
    if (std::error_code error = createPrivateFolders(folder)) {
        logFailure("cannot create the data folder", folder, error);
    }
    return folder;
}

// The folder taken over from an older version and all it holds readable by the user alone, as this
// version makes its own: that version left the history open to every user of the machine. Links are left
// as they are; changing one would change what it points at.
void makePrivate(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) logFailure("cannot make private the data folder", folder, error);
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        std::error_code changed;
        if (fs::is_directory(status)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::replace, changed);
        } else if (fs::is_regular_file(status)) {
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::replace, changed);
        }
        if (changed) logFailure("cannot make private", it->path(), changed);
    }
    if (error) logFailure("cannot make private all that is in", folder, error);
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
        logError(logAreas::snippets,
                 "the data folder " + current.string() + " is not a folder; nothing can be saved");
        return current;
    }
    if (hasCurrent) {
        // The legacy folder may still hold something the user wants; deleting it is not ours to do.
        if (hasLegacy)
            logLine(logAreas::snippets, "both data folders exist; left " + legacy.string() + " in place");
        return current;
    }
    if (!hasLegacy) return createdFolder(current);

    // A legacy folder that is a link to a folder elsewhere moves as a link: the user put it there, and what
    // it points at may be shared with more than this program, so its mode is not ours to change.
    const bool legacyIsLink = fs::is_symlink(fs::symlink_status(legacy, error));
    const auto settle = [&](const fs::path& folder) {
        if (!legacyIsLink) {
            makePrivate(folder);
            return;
        }
        std::error_code unread;
        const fs::path target = fs::read_symlink(folder, unread);
        logLine(logAreas::snippets, "the data folder " + folder.string() + " is a link to " +
                                        (unread ? std::string("a folder elsewhere") : target.string()) +
                                        "; the modes there are left as they are");
    };
    fs::rename(legacy, current, error);
    if (!error) {
        logLine(logAreas::snippets, "moved the data folder " + legacy.string() + " to " + current.string());
        settle(current);
        return current;
    }
    logFailure("cannot move the legacy data folder to", current, error);
    if (fs::is_directory(legacy, error)) {
        settle(legacy);
        return legacy;
    }
    return createdFolder(current);
}

}  // namespace corvane
