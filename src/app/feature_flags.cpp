/*
 * Derives the list of switched-on smart folder kinds and whether menu timing lines are logged.
 */
#include "app/feature_flags.h"

namespace corvane {

std::vector<SmartFolderKind> FeatureFlags::enabledSmartFolderKinds() const {
    std::vector<SmartFolderKind> kinds;
    for (auto kind : kAllSmartFolderKinds)
        if (isSmartFolderEnabled(kind)) kinds.push_back(kind);
    return kinds;
}

bool FeatureFlags::isMenuTimingLogEnabled() const {
    // Only the exact value "1" turns timings on; otherwise the stored switch decides.
    if (environment_) {
        if (auto value = environment_("CORVANE_MENU_TIMINGS"); value && *value == "1") return true;
    }
    return prefs::menuTimings.read(defaults_);
}

}  // namespace corvane
