/*
 * Builds the application services for one distribution channel: the store channel gets a provider
 * that opens the configured product page, and any other channel gets a provider over the
 * self-updater and the defaults.
 */
#include "app/app_services.h"

#include "services/app_store_update_provider.h"
#include "services/direct_update_provider.h"

namespace corvane {

AppServices AppServices::make(DistributionChannel channel, Ports ports,
                              const DistributionConfiguration& configuration) {
    AppServices services;
    services.distributionChannel = channel;
    if (channel == DistributionChannel::appStore) {
        services.updateProvider =
            std::make_shared<AppStoreUpdateProvider>(configuration.appStoreProductURL, ports.workspace);
        return services;
    }
    // Only this branch starts the self-updater; the store branch has already returned without
    // touching it.
    ports.selfUpdater.startUpdater();
    auto provider = std::make_shared<DirectUpdateProvider>(ports.selfUpdater, ports.defaults);
    provider->migrateLegacyPreferenceIfNeeded();
    services.updateProvider = std::move(provider);
    return services;
}

}  // namespace corvane
