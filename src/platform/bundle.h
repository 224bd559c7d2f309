// What the application knows about itself: identifier, version and the build-time information keys.
#pragma once

#include <optional>
#include <string>

namespace corvane {

inline constexpr const char* kBundleIdentifier = "com.hollowmintstudio.Corvane";

struct BundleInfo {
    std::string identifier = kBundleIdentifier;
    std::string shortVersion;        // "CFBundleShortVersionString"
    std::string build;               // "CFBundleVersion"
    std::string distChannel;         // "DIST_CHANNEL"
    std::string appStoreProductUrl;  // "APP_STORE_PRODUCT_URL"
    std::string feedbackBaseUrl;     // base address of the feedback endpoint

    // The value of an information key by its stored name; absent for an unknown key or an empty value.
    std::optional<std::string> infoValue(const std::string& key) const;
};

// The information this build was made with (generated at configure time).
const BundleInfo& mainBundleInfo();

}  // namespace corvane
