// The user's on/off switches, read from user defaults at every call so a change takes effect at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_defaults.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

class FeatureFlags {
public:
    using Environment = std::function<std::optional<std::string>(const std::string&)>;
    FeatureFlags(const UserDefaults& defaults, Environment environment)
        : defaults_(defaults), environment_(std::move(environment)) {}

    bool isCustomMenuEnabled() const { return defaults_.boolForKey("customMenuEnabled", true); }
    bool isTranslationEnabled() const { return defaults_.boolForKey("translationEnabled", true); }
    bool isMenuSearchEnabled() const { return defaults_.boolForKey("menuSearchEnabled", true); }
    bool isSensitiveDataMaskingEnabled() const { return defaults_.boolForKey("sensitiveDataMaskingEnabled", true); }
    bool isSmartFolderEnabled(SmartFolderKind kind) const {
        return defaults_.boolForKey(enabledDefaultsKey(kind), true);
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
