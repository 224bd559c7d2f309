// The distribution settings a build carries in its app information: the store product page.
#pragma once

#include <optional>

#include "base/url.h"
#include "platform/bundle.h"

namespace corvane {

struct DistributionConfiguration {
    // From "APP_STORE_PRODUCT_URL"; nothing when the key is missing or its text is not a URL.
    std::optional<Url> appStoreProductURL;

    // Reads the bundle's information. A backslash directly before a slash is dropped first, so a value
    // written with escaped slashes names the same page; nothing else is changed (no trimming).
    static DistributionConfiguration load(const BundleInfo& bundle);
    // The main bundle's configuration, loaded on the first call and never again.
    static const DistributionConfiguration& current();
};

}  // namespace corvane
