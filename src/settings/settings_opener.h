// Opens the settings window at a page: always a moment later on the main loop, so the window appears
// after the current event or menu action has finished, reusing the window controller made last.
#pragma once

#include <functional>
#include <memory>

#include "base/liveness.h"
#include "platform/main_loop.h"
#include "settings/settings_selection.h"
#include "settings/settings_window_controller.h"

namespace corvane {

class SettingsOpener {
  public:
    using MakeController = std::function<std::shared_ptr<SettingsController>()>;

    // `refreshTranslationAvailability` runs before every presentation; `makeController` makes a new
    // window controller.
    SettingsOpener(MainLoop& loop, std::function<void()> refreshTranslationAvailability,
                   MakeController makeController)
        : loop_(loop),
          refreshTranslationAvailability_(std::move(refreshTranslationAvailability)),
          makeController_(std::move(makeController)) {}

    // Queues presentSettingsWindow on the main loop; nothing happens if the opener is gone by then.
    void openSettings(SettingsSelection selection);
    // Shows the page in the stored controller (made first when there is none or it has no window).
    // When its window is still not visible, one new controller replaces it and is shown; no more tries.
    void presentSettingsWindow(const SettingsSelection& selection);

    void openGeneralSettings() { openSettings(SettingsSelection::of(SettingsPageKind::general)); }
    void openAchievementsSettings() { openSettings(SettingsSelection::of(SettingsPageKind::achievements)); }

    // The controller made last; empty until the first presentation.
    const std::shared_ptr<SettingsController>& settingsWindowController() const {
        return settingsWindowController_;
    }

  private:
    MainLoop& loop_;
    std::function<void()> refreshTranslationAvailability_;
    MakeController makeController_;
    std::shared_ptr<SettingsController> settingsWindowController_;
    Liveness liveness_;
};

}  // namespace corvane
