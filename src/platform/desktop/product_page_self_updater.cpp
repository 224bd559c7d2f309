/*
 * Keeps the two update switches in the user defaults, schedules a delayed cycle on the main loop
 * that only counts and logs its start, and passes a manual check to the product page opener.
 */
#include "platform/desktop/product_page_self_updater.h"

#include "base/log.h"

namespace corvane {

ProductPageSelfUpdater::ProductPageSelfUpdater(MainLoop& loop, UserDefaults& defaults, Workspace& workspace,
                                               std::optional<std::string> productPage)
    : loop_(loop), defaults_(defaults), opener_(workspace), productPage_(std::move(productPage)) {}

ProductPageSelfUpdater::~ProductPageSelfUpdater() {
    // Cancelling keeps the pending callback, which captures this, from running after destruction.
    if (pendingCycle_) pendingCycle_->cancel();
}

bool ProductPageSelfUpdater::automaticallyChecksForUpdates() const {
    return defaults_.boolForKey(kAutomaticChecksKey, true);
}

void ProductPageSelfUpdater::setAutomaticallyChecksForUpdates(bool on) {
    defaults_.set(kAutomaticChecksKey, on);
}

bool ProductPageSelfUpdater::automaticallyDownloadsUpdates() const {
    return defaults_.boolForKey(kAutomaticDownloadsKey, true);
}

void ProductPageSelfUpdater::setAutomaticallyDownloadsUpdates(bool on) {
    defaults_.set(kAutomaticDownloadsKey, on);
}

void ProductPageSelfUpdater::resetUpdateCycleAfterDelay() {
    // Replacing the pending cycle means two resets within the delay begin one cycle, not two.
    if (pendingCycle_) pendingCycle_->cancel();
    pendingCycle_ = loop_.postAfter(kCycleDelay, [this] {
        ++cyclesBegun_;
        logLine(logAreas::updates,
                automaticallyChecksForUpdates() ? "update cycle started" : "update cycle off");
    });
}

void ProductPageSelfUpdater::checkForUpdates() {
    // An empty address is skipped here; any further filtering of the address is left to the
    // opener.
    if (productPage_ && !productPage_->empty()) opener_.open(*productPage_);
}

}  // namespace corvane
