// The question a save dialog asks once the chosen file exists, as an alert of ours: Replace (the
// default) or Cancel, which goes back to the save dialog. An alert dismissed without a button (Escape,
// its window closed, the application quitting) cancels the save.
#pragma once

#include "platform/alerts.h"
#include "platform/file_dialogs.h"

namespace corvane {

ReplaceAnswer askToReplaceFile(Alerts& alerts, const std::filesystem::path& existingFile);

// The question asked through `alerts`, which must outlive it.
ReplaceQuestion replaceQuestionThrough(Alerts& alerts);

}  // namespace corvane
