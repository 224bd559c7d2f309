// Saving an achievement's badge as a PNG file the user picks: the file dialog, the write, and an alert
// when the file cannot be written (rather than a dialog that closes as if it had worked), the reason
// going to the log.
#pragma once

#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "platform/alerts.h"
#include "platform/file_dialogs.h"

namespace corvane {

enum class BadgeSaveResult { cancelled, saved, failed };

// Asks for a file, starting with `proposedName`, and writes `png` there. A chosen name not ending in
// ".png" gets it (withFileExtension). The file is readable by others, as pictures are.
BadgeSaveResult saveAchievementBadge(FileDialogs& dialogs, Alerts& alerts, const std::string& proposedName,
                                     const Bytes& png);

}  // namespace corvane
