// The user's on/off switches, read from user defaults at every call so a change takes effect at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_defaults.h"
#include "preferences/preferences.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

class FeatureFlags {
  public:
    using Environment = std::function<std::optional<std::string>(const std::string&)>;
    FeatureFlags(const UserDefaults& defaults, Environment environment)
        : defaults_(defaults), environment_(std::move(environment)) {}

    bool isCustomMenuEnabled() const { return prefs::customMenuEnabled.read(defaults_); }
    bool isTranslationEnabled() const { return prefs::translationEnabled.read(defaults_); }
    bool isMenuSearchEnabled() const { return prefs::menuSearchEnabled.read(defaults_); }
    bool isSensitiveDataMaskingEnabled() const { return prefs::sensitiveDataMaskingEnabled.read(defaults_); }
    bool isSmartFolderEnabled(SmartFolderKind kind) const {
        return smartFolderEnabledPreference(kind).read(defaults_);
    }
    // The switched-on kinds in folder order.
    std::vector<SmartFolderKind> enabledSmartFolderKinds() const;
    // The menu timing lines: the environment variable "CORVANE_MENU_TIMINGS" set to "1", or the
    // `debug.menuTimings` switch.
    bool isMenuTimingLogEnabled() const;

  private:
    const UserDefaults& defaults_;
    Environment environment_;
};

}  // namespace corvane
