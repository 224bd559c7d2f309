// The about page without its widgets: the version text, the automatic-updates switch with its
// optimistic write, and the check-for-updates press. The page stores nothing itself; both controls go to
// the settings root's callbacks. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/bundle.h"
#include "preferences/appearance_options.h"
#include "settings/settings_root_content.h"

namespace corvane {

// The short version, a blank and the build in parentheses: "2.4 (118)". A missing or empty short
// version reads "1.0", a missing or empty build "1"; the build shows even when it equals the version.
std::string appVersionText(const BundleInfo& bundle);

class AboutSettingsPageView {
  public:
    AboutSettingsPageView(bool autoUpdateEnabled, bool canConfigureAutoUpdates, AppThemePreset theme,
                          HeroIconSetOption heroIconSet, std::function<bool(bool)> onAutoUpdateEnabledChanged,
                          std::function<void()> onCheckForUpdatesNow,
                          const BundleInfo& bundle = mainBundleInfo());

    // The page as the page switch makes it from the root's values and callbacks.
    static AboutSettingsPageView fromRoot(const SettingsRootContent& root, AppThemePreset theme,
                                          HeroIconSetOption heroIconSet,
                                          const BundleInfo& bundle = mainBundleInfo());

    // What the switch shows: the root's value when the page was made, then the user's accepted changes.
    bool autoUpdateEnabled() const { return autoUpdateEnabled_; }
    // Whether the update card (switch and check button) is on the page at all.
    bool canConfigureAutoUpdates() const { return canConfigureAutoUpdates_; }
    AppThemePreset theme() const { return theme_; }
    HeroIconSetOption heroIconSet() const { return heroIconSet_; }

    // Shows the value at once and asks the callback; a refusal (or no callback) puts the old one back.
    void setAutoUpdateEnabled(bool enabled);
    // One call of the callback per press; the page itself does not change.
    void checkForUpdatesNow();

    // Made from the app information when the page was made; the page keeps no reference to it, so a
    // caller may hand in a temporary.
    const std::string& appVersionText() const { return appVersionText_; }

  private:
    bool autoUpdateEnabled_;
    bool canConfigureAutoUpdates_;
    AppThemePreset theme_;
    HeroIconSetOption heroIconSet_;
    std::function<bool(bool)> onAutoUpdateEnabledChanged_;
    std::function<void()> onCheckForUpdatesNow_;
    std::string appVersionText_;
};

}  // namespace corvane
