/*
 * Asks whether to write over an existing file by showing a two-button warning alert with the
 * file's name and folder, and turns the alert's return value into a ReplaceAnswer.
 * replaceQuestionThrough wraps that question in a callable bound to one Alerts object.
 */
#include "app/file_replace_question.h"

#include "texts/catalogue.h"

namespace corvane {
namespace {

constexpr std::size_t kCancel = 1;

}  // namespace

ReplaceAnswer askToReplaceFile(Alerts& alerts, const std::filesystem::path& existingFile) {
    const int answer =
        alerts.runModal(AlertRequest{AlertStyle::warning,
                                     texts::fileReplaceTitle(existingFile.filename().string()),
                                     texts::fileReplaceMessage(existingFile.parent_path().string()),
                                     {texts::actionReplace(), texts::actionCancel()},
                                     kCancel,
                                     kCancel});
    switch (answer) {
        case kAlertFirstButtonReturn:
            return ReplaceAnswer::replace;
        // Button returns count up from the first button's, so Cancel, at index kCancel (1),
        // returns kAlertFirstButtonReturn + 1; any other value falls to the default.
        case kAlertFirstButtonReturn + int(kCancel):
            return ReplaceAnswer::chooseAnother;
        default:
            return ReplaceAnswer::cancel;
    }
}

ReplaceQuestion replaceQuestionThrough(Alerts& alerts) {
    // The lambda holds only a reference to alerts and looks nothing up until a save dialog calls
    // it.
    return [&alerts](const std::filesystem::path& existingFile) {
        return askToReplaceFile(alerts, existingFile);
    };
}

}  // namespace corvane
