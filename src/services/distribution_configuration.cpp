/*
 * Reads the store product page from the bundle's app information and parses it as a URL. Escaped
 * slashes are undone before parsing, and the main bundle's result is cached for the process.
 */
#include "services/distribution_configuration.h"

#include <string>

namespace corvane {

namespace {

std::string withoutEscapedSlashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') continue;
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

DistributionConfiguration DistributionConfiguration::load(const BundleInfo& bundle) {
    DistributionConfiguration configuration;
    if (auto text = bundle.infoValue("APP_STORE_PRODUCT_URL"))
        configuration.appStoreProductURL = Url::parse(withoutEscapedSlashes(*text));
    return configuration;
}

const DistributionConfiguration& DistributionConfiguration::current() {
    // A function-local static is initialised once, even when the first calls race.
    static const DistributionConfiguration configuration = load(mainBundleInfo());
    return configuration;
}

}  // namespace corvane
