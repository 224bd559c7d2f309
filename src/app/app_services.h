// The application services: the distribution channel and the one update provider chosen for it, made
// once while the application delegate is built and shared with the settings window.
#pragma once

#include <memory>

#include "platform/self_updater.h"
#include "platform/update_provider.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "services/distribution_channel.h"
#include "services/distribution_configuration.h"

namespace corvane {

struct AppServices {
    DistributionChannel distributionChannel = DistributionChannel::appStore;
    // Shared by every copy of the record.
    std::shared_ptr<UpdateProvider> updateProvider;

    struct Ports {
        UserDefaults& defaults;
        Workspace& workspace;
        SelfUpdater& selfUpdater;
    };

    // The store channel gets a provider that opens the configuration's product page. The direct channel
    // starts the self-updater, gets a provider over it and the defaults, and moves the earlier
    // automatic-updates choice over once.
    static AppServices make(
        DistributionChannel channel, Ports ports,
        const DistributionConfiguration& configuration = DistributionConfiguration::current());
};

}  // namespace corvane
