// The question a save dialog asks once the chosen file exists, as an alert of ours: Replace or Cancel.
// Cancel goes back to the save dialog, and so do Escape and closing the window, as in the desktop's own
// file dialogs; Return presses Cancel, so that no file is written over unless Replace is chosen. An
// alert that ends without an answer (the application quitting) cancels the save.
#pragma once

#include "platform/alerts.h"
#include "platform/file_dialogs.h"

namespace corvane {

ReplaceAnswer askToReplaceFile(Alerts& alerts, const std::filesystem::path& existingFile);

// The question asked through `alerts`, which must outlive it.
ReplaceQuestion replaceQuestionThrough(Alerts& alerts);

}  // namespace corvane
