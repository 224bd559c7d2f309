/*
 * Maps an information key to one of BundleInfo's string fields by its stored name, giving none for
 * any other key, the feedback address among them.
 */
#include "platform/bundle.h"

namespace corvane {

std::optional<std::string> BundleInfo::infoValue(const std::string& key) const {
    const std::string* value = nullptr;
    if (key == "CFBundleIdentifier")
        value = &identifier;
    else if (key == "CFBundleShortVersionString")
        value = &shortVersion;
    else if (key == "CFBundleVersion")
        value = &build;
    else if (key == "DIST_CHANNEL")
        value = &distChannel;
    else if (key == "APP_STORE_PRODUCT_URL")
        value = &appStoreProductUrl;
    // An empty field counts as unset.
    if (value == nullptr || value->empty()) return std::nullopt;
    return *value;
}

}  // namespace corvane
