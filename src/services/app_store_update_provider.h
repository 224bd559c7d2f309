// Updates for the store build: the store updates the application, so there is no switch, and a check
// opens the store's product page.
#pragma once

#include <optional>

#include "base/url.h"
#include "platform/product_page.h"
#include "platform/update_provider.h"
#include "platform/workspace.h"

namespace corvane {

class AppStoreUpdateProvider : public UpdateProvider {
  public:
    AppStoreUpdateProvider(std::optional<Url> appStoreProductURL, Workspace& workspace)
        : appStoreProductURL_(std::move(appStoreProductURL)), opener_(workspace) {}

    bool canConfigureAutoUpdates() const override { return false; }
    bool autoUpdateEnabled() const override { return false; }
    void setAutoUpdateEnabled(bool) override {}
    void start() override {}
    // Opens the product page when it is an https address; without one, or with another scheme, nothing
    // happens and nothing is shown.
    void checkForUpdatesNow() override;

    const std::optional<Url>& appStoreProductURL() const { return appStoreProductURL_; }

  private:
    std::optional<Url> appStoreProductURL_;
    ProductPageOpener opener_;
};

}  // namespace corvane
