/*
 * Builds the about page's version text once from the bundle and passes its two controls straight
 * to the settings root's callbacks.
 */
#include "settings/about_settings_page_view.h"

#include <utility>

#include "preferences/setting_binding.h"

namespace corvane {

std::string appVersionText(const BundleInfo& bundle) {
    // value_or supplies the fallback when the key is absent.
    const std::string version = bundle.infoValue("CFBundleShortVersionString").value_or("1.0");
    const std::string build = bundle.infoValue("CFBundleVersion").value_or("1");
    return version + " (" + build + ")";
}

AboutSettingsPageView::AboutSettingsPageView(bool autoUpdateEnabled, bool canConfigureAutoUpdates,
                                             AppThemePreset theme, HeroIconSetOption heroIconSet,
                                             std::function<bool(bool)> onAutoUpdateEnabledChanged,
                                             std::function<void()> onCheckForUpdatesNow,
                                             const BundleInfo& bundle)
    : autoUpdateEnabled_(autoUpdateEnabled),
      canConfigureAutoUpdates_(canConfigureAutoUpdates),
      theme_(theme),
      heroIconSet_(heroIconSet),
      onAutoUpdateEnabledChanged_(std::move(onAutoUpdateEnabledChanged)),
      onCheckForUpdatesNow_(std::move(onCheckForUpdatesNow)),
      appVersionText_(corvane::appVersionText(bundle)) {}

AboutSettingsPageView AboutSettingsPageView::fromRoot(const SettingsRootContent& root, AppThemePreset theme,
                                                      HeroIconSetOption heroIconSet,
                                                      const BundleInfo& bundle) {
    return AboutSettingsPageView(root.autoUpdateEnabled, root.canConfigureAutoUpdates, theme, heroIconSet,
                                 root.onAutoUpdateEnabledChanged, root.onCheckForUpdatesNow, bundle);
}

void AboutSettingsPageView::setAutoUpdateEnabled(bool enabled) {
    // The nullptr gives commitSetting no hook to run after a change.
    commitSetting(autoUpdateEnabled_, enabled, onAutoUpdateEnabledChanged_, nullptr);
}

void AboutSettingsPageView::checkForUpdatesNow() {
    // With no callback a press does nothing.
    if (onCheckForUpdatesNow_) onCheckForUpdatesNow_();
}

}  // namespace corvane
