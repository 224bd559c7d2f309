/*
 * Defers presenting the settings window to the main loop and guards the posted task with a
 * liveness token. It then shows the requested page, making a fresh controller once more if the
 * window is still not visible.
 */
#include "settings/settings_opener.h"

namespace corvane {

void SettingsOpener::openSettings(SettingsSelection selection) {
    auto alive = liveness_.weak();
    loop_.post([this, alive, selection = std::move(selection)] {
        if (!alive.expired()) presentSettingsWindow(selection);
    });
}

void SettingsOpener::presentSettingsWindow(const SettingsSelection& selection) {
    if (refreshTranslationAvailability_) refreshTranslationAvailability_();
    if (!settingsWindowController_ || !settingsWindowController_->hasWindow())
        settingsWindowController_ = makeController_();
    settingsWindowController_->show(selection);
    if (settingsWindowController_->hasWindow() && settingsWindowController_->isWindowVisible()) return;
    settingsWindowController_ = makeController_();
    settingsWindowController_->show(selection);
}

}  // namespace corvane
