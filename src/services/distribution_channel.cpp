/*
 * Maps channels to and from their exact raw text and reads the build's channel from its app
 * information, with appStore as the fallback.
 */
#include "services/distribution_channel.h"

namespace corvane {

std::string_view rawValue(DistributionChannel channel) {
    return channel == DistributionChannel::direct ? "direct" : "appStore";
}

std::optional<DistributionChannel> distributionChannelFromRawValue(std::string_view raw) {
    if (raw == "direct") return DistributionChannel::direct;
    if (raw == "appStore") return DistributionChannel::appStore;
    return std::nullopt;
}

DistributionChannel currentDistributionChannel(const BundleInfo& bundle) {
    const auto value = bundle.infoValue("DIST_CHANNEL");
    if (!value) return DistributionChannel::appStore;
    // Matching is exact, so "Direct" or "direct " also falls back to appStore.
    return distributionChannelFromRawValue(*value).value_or(DistributionChannel::appStore);
}

}  // namespace corvane
