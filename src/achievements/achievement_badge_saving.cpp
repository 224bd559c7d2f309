/*
 * Saves a badge PNG to a path the user picks: a closed dialog returns cancelled, a good write
 * returns saved, and a failed write is logged with its reason and shown as a warning alert before
 * returning failed.
 */
#include "achievements/achievement_badge_saving.h"

#include <string_view>

#include "base/files.h"
#include "base/log.h"
#include "texts/catalogue.h"

namespace corvane {

BadgeSaveResult saveAchievementBadge(FileDialogs& dialogs, Alerts& alerts, const std::string& proposedName,
                                     const Bytes& png) {
    auto path = dialogs.choosePngFileToSave(proposedName);
    if (!path) return BadgeSaveResult::cancelled;
    // The extension is added after the dialog, so a chosen "badge" is written as "badge.png" and
    // the alert names that final path.
    path = withFileExtension(*path, "png");
    namespace fs = std::filesystem;
    // Owner read and write, group and others read only, the usual 0644 of a picture.
    const auto mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const auto written = writeFileAtomically(
        *path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), mode);
    if (written) return BadgeSaveResult::saved;
    logError(logAreas::achievements, "the badge could not be saved: " + written.reason);
    alerts.runModal(AlertRequest{AlertStyle::warning,
                                 texts::achievementShareSaveFailedTitle(),
                                 texts::achievementShareSaveFailedMessage(path->string()),
                                 {texts::actionOk()}});
    return BadgeSaveResult::failed;
}

}  // namespace corvane
