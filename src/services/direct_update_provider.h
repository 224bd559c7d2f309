// Updates for the direct build: the self-updater's switches and checks, and the one-time move of the
// automatic-updates choice that earlier versions stored themselves.
#pragma once

#include "platform/self_updater.h"
#include "platform/update_provider.h"
#include "platform/user_defaults.h"
#include "preferences/preferences.h"

namespace corvane {

class DirectUpdateProvider : public UpdateProvider {
  public:
    static constexpr const char* kLegacyAutoUpdateEnabledKey = prefs::legacyAutoUpdateEnabled.key();
    static constexpr const char* kLegacyAutoUpdateEnabledHasBeenSetKey =
        prefs::legacyAutoUpdateEnabledHasBeenSet.key();
    static constexpr const char* kLegacyPreferenceMigratedKey =
        prefs::legacyAutoUpdatePreferenceMigrated.key();

    DirectUpdateProvider(SelfUpdater& updaterController, UserDefaults& defaults)
        : updaterController_(updaterController), defaults_(defaults) {}

    bool canConfigureAutoUpdates() const override { return true; }
    // The updater's automatic-check switch.
    bool autoUpdateEnabled() const override { return updaterController_.automaticallyChecksForUpdates(); }
    // Sets both switches; switching on also restarts the check cycle.
    void setAutoUpdateEnabled(bool enabled) override;
    // Restarts the check cycle when automatic checks are on.
    void start() override;
    void checkForUpdatesNow() override { updaterController_.checkForUpdates(); }

    // Once per installation: when the user had made a choice in an earlier version, both switches take
    // it (the cycle is left alone). The legacy keys are never written.
    void migrateLegacyPreferenceIfNeeded();

  private:
    SelfUpdater& updaterController_;
    UserDefaults& defaults_;
};

}  // namespace corvane
