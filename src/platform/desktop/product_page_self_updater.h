// The self-updater of the desktop build. There is no update feed to fetch and nothing is ever downloaded
// or run: the two switches are kept in the user defaults, and a check opens the product page, where the
// user sees whether a newer version exists.
#pragma once

#include <optional>
#include <string>

#include "platform/main_loop.h"
#include "platform/product_page.h"
#include "platform/self_updater.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"

namespace corvane {

class ProductPageSelfUpdater : public SelfUpdater {
  public:
    static constexpr const char* kAutomaticChecksKey = "selfUpdater.automaticallyChecksForUpdates";
    static constexpr const char* kAutomaticDownloadsKey = "selfUpdater.automaticallyDownloadsUpdates";
    // How long after a reset the next cycle begins.
    static constexpr double kCycleDelay = 1.0;

    // `productPage` is opened by a check when it is an https address; without one, or with another
    // scheme, a check does nothing.
    ProductPageSelfUpdater(MainLoop& loop, UserDefaults& defaults, Workspace& workspace,
                           std::optional<std::string> productPage);
    ~ProductPageSelfUpdater() override;
    ProductPageSelfUpdater(const ProductPageSelfUpdater&) = delete;
    ProductPageSelfUpdater& operator=(const ProductPageSelfUpdater&) = delete;

    void startUpdater() override { started_ = true; }
    // Both switches are on until the user switches them.
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    // Starts a new cycle kCycleDelay from now, replacing one still pending. A cycle only notes its start:
    // an automatic check would have nothing to look at, and opening a page unasked would intrude.
    void resetUpdateCycleAfterDelay() override;
    void checkForUpdates() override;

    bool isStarted() const { return started_; }
    // Cycles begun since the updater was made.
    int cyclesBegun() const { return cyclesBegun_; }

  private:
    MainLoop& loop_;
    UserDefaults& defaults_;
    ProductPageOpener opener_;
    std::optional<std::string> productPage_;
    bool started_ = false;
    int cyclesBegun_ = 0;
    WorkItemPtr pendingCycle_;
};

}  // namespace corvane
