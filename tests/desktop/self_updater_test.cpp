// The desktop self-updater: switches kept in the user defaults, a restartable cycle on the main loop, and
// a check that only opens the product page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/log.h"

#include "platform/desktop/product_page_self_updater.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

// Each test gets its own simulated main loop, user defaults and workspace; every updater a test
// builds shares them, so switches stored by one updater are read by the next.
class SelfUpdaterTest : public ::testing::Test {
  protected:
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimWorkspace workspace;
};

TEST_F(SelfUpdaterTest, TheSwitchesAreOnUntilSwitchedAndSurviveARestart) {
    {
        ProductPageSelfUpdater updater(loop, defaults, workspace, std::nullopt);
        EXPECT_TRUE(updater.automaticallyChecksForUpdates());
        EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
        updater.setAutomaticallyChecksForUpdates(false);
        updater.setAutomaticallyDownloadsUpdates(false);
    }
    // Built on the same defaults after the first updater was destroyed at the end of the block
    // above, so both switches must read back off.
    ProductPageSelfUpdater next(loop, defaults, workspace, std::nullopt);
    EXPECT_FALSE(next.automaticallyChecksForUpdates());
    EXPECT_FALSE(next.automaticallyDownloadsUpdates());
}

TEST_F(SelfUpdaterTest, ACheckOpensTheProductPageAndNothingElse) {
    ProductPageSelfUpdater updater(loop, defaults, workspace, std::string("https://example.com/corvane"));
    updater.startUpdater();
    updater.checkForUpdates();
    EXPECT_EQ(workspace.openedUrls(), std::vector<std::string>{"https://example.com/corvane"});

    // A workspace of its own, so the address opened above cannot be counted here; with no page
    // address, a check opens nothing.
    SimWorkspace quiet;
    ProductPageSelfUpdater withoutPage(loop, defaults, quiet, std::nullopt);
    withoutPage.checkForUpdates();
    EXPECT_TRUE(quiet.openedUrls().empty());
}

TEST_F(SelfUpdaterTest, ACheckNeverHandsTheOpenerAnAddressThatIsNotHttps) {
    struct Case {
        const char* address;
        bool opened;
    };
    // Only the https address may reach the opener; plain http, a file address and one with no
    // scheme are each refused.
    const Case cases[] = {
        {"https://corvane.example/app", true},
        {"http://corvane.example/app", false},
        {"file:///home/user/corvane.desktop", false},
        {"corvane.example/app", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // A fresh opener per case, so each count starts at zero.
        SimWorkspace opener;
        ProductPageSelfUpdater updater(loop, defaults, opener, std::string(c.address));
        updater.checkForUpdates();
        EXPECT_EQ(opener.openedUrls().size(), c.opened ? 1u : 0u);
    }
}

TEST_F(SelfUpdaterTest, ResetsInQuickSuccessionBeginOneCycleAfterTheLast) {
    ProductPageSelfUpdater updater(loop, defaults, workspace, std::nullopt);
    // In units of the delay D, the resets come at 0 and 0.5D. At 1.4D the first deadline has
    // passed but the second has not, and no cycle has begun; at 1.5D exactly one has.
    updater.resetUpdateCycleAfterDelay();
    loop.advance(ProductPageSelfUpdater::kCycleDelay / 2);
    updater.resetUpdateCycleAfterDelay();
    loop.advance(ProductPageSelfUpdater::kCycleDelay * 0.9);
    EXPECT_EQ(updater.cyclesBegun(), 0);
    loop.advance(ProductPageSelfUpdater::kCycleDelay * 0.1);
    EXPECT_EQ(updater.cyclesBegun(), 1);
    // A cycle by itself opens no page.
    EXPECT_TRUE(workspace.openedUrls().empty());
}

TEST_F(SelfUpdaterTest, ACycleStillPendingWhenTheUpdaterGoesNeverBegins) {
    std::vector<std::string> lines;
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    auto updater = std::make_unique<ProductPageSelfUpdater>(loop, defaults, workspace, std::nullopt);
    updater->resetUpdateCycleAfterDelay();
    // This full delay lets the first cycle begin and log its notice; the second reset is still
    // pending when the updater is destroyed.
    loop.advance(ProductPageSelfUpdater::kCycleDelay);
    updater->resetUpdateCycleAfterDelay();
    updater.reset();
    loop.advance(ProductPageSelfUpdater::kCycleDelay * 2);
    // Cleared before `lines` leaves scope, since the sink captures it by reference.
    setLogSink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"[Corvane Updates] notice: update cycle started\n"});
}

}  // namespace
}  // namespace corvane
