/*
 * Keeps the self-updater's automatic check and automatic download switches equal. Its check cycle
 * restarts only when automatic checks are on. A choice stored under the legacy keys is copied into
 * the updater once, guarded by a migrated flag.
 */
#include "services/direct_update_provider.h"

namespace corvane {

void DirectUpdateProvider::setAutoUpdateEnabled(bool enabled) {
    updaterController_.setAutomaticallyChecksForUpdates(enabled);
    updaterController_.setAutomaticallyDownloadsUpdates(enabled);
    // Switching off leaves the running cycle as it is.
    if (enabled) updaterController_.resetUpdateCycleAfterDelay();
}

void DirectUpdateProvider::start() {
    if (updaterController_.automaticallyChecksForUpdates()) updaterController_.resetUpdateCycleAfterDelay();
}

void DirectUpdateProvider::migrateLegacyPreferenceIfNeeded() {
    if (prefs::legacyAutoUpdatePreferenceMigrated.read(defaults_)) return;
    if (prefs::legacyAutoUpdateEnabledHasBeenSet.read(defaults_)) {
        const bool enabled = prefs::legacyAutoUpdateEnabled.read(defaults_);
        updaterController_.setAutomaticallyChecksForUpdates(enabled);
        updaterController_.setAutomaticallyDownloadsUpdates(enabled);
    }
    // The flag is set even when no legacy choice existed, so later launches never override
    // switches the user has changed since.
    prefs::legacyAutoUpdatePreferenceMigrated.write(defaults_, true);
}

}  // namespace corvane
