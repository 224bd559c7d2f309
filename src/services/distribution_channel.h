// How this copy of the application was distributed: directly (it updates itself) or through a store
// (which updates it). Fixed for the life of the process.
#pragma once

#include <optional>
#include <string_view>

#include "platform/bundle.h"

namespace corvane {

enum class DistributionChannel { direct, appStore };

std::string_view rawValue(DistributionChannel channel);
// The case with exactly this raw value; nothing for any other text.
std::optional<DistributionChannel> distributionChannelFromRawValue(std::string_view raw);

// The channel the build carries under "DIST_CHANNEL": "direct" gives direct; "appStore", any other
// text or no value gives appStore.
DistributionChannel currentDistributionChannel(const BundleInfo& bundle);

}  // namespace corvane
