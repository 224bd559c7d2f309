#include "services/direct_update_provider.h"

namespace corvane {

void DirectUpdateProvider::setAutoUpdateEnabled(bool enabled) {
    updaterController_.setAutomaticallyChecksForUpdates(enabled);
    updaterController_.setAutomaticallyDownloadsUpdates(enabled);
    if (enabled) updaterController_.resetUpdateCycleAfterDelay();
}

void DirectUpdateProvider::start() {
    if (updaterController_.automaticallyChecksForUpdates()) updaterController_.resetUpdateCycleAfterDelay();
}

void DirectUpdateProvider::migrateLegacyPreferenceIfNeeded() {
    if (defaults_.boolForKey(kLegacyPreferenceMigratedKey)) return;
    if (defaults_.boolForKey(kLegacyAutoUpdateEnabledHasBeenSetKey)) {
        const bool enabled = defaults_.boolForKey(kLegacyAutoUpdateEnabledKey);
        updaterController_.setAutomaticallyChecksForUpdates(enabled);
        updaterController_.setAutomaticallyDownloadsUpdates(enabled);
    }
    defaults_.set(kLegacyPreferenceMigratedKey, true);
}

}  // namespace corvane
