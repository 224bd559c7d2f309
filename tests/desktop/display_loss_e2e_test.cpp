// Losing the X server (a logout, a crashed server) under a running corvane: it leaves in order, with
// status 0, and the history it had is on disk. The server here is a private one the test can kill, not
// the one the other desktop tests share.
#include <gtest/gtest.h>

#include "corvane_session.h"
#include "private_x_server.h"
#include "scoped_env.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::PrivateXServer;
using testing::ScopedEnv;

TEST(DisplayLossE2E, KillingTheServerEndsCorvaneWithStatusZeroAndItsHistoryWritten) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    CorvaneSession session;
    session.setDisplay(server.display());
    ASSERT_TRUE(session.start());
    // start() returned once the launch was done: this copy counts.
    {
        ScopedEnv display("DISPLAY", server.display());
        ASSERT_TRUE(testing::copyWithXclip("copied before the server went"));
    }
    ASSERT_TRUE(session.waitForHistoryText("copied before the server went"));
    {
        ScopedEnv display("DISPLAY", server.display());
        ASSERT_TRUE(testing::copyWithXclip("the last copy"));
    }
    ASSERT_TRUE(session.waitForHistoryText("the last copy"));

    server.kill();
    const std::optional<int> status = session.waitForExit(testing::kDefaultWait);
    ASSERT_TRUE(status.has_value()) << "still running without its X server";
    EXPECT_EQ(*status, 0);
    // Every change was written before, so the shutdown had nothing to add; the history is whole.
    EXPECT_TRUE(session.entryWithText("copied before the server went").has_value());
    EXPECT_TRUE(session.entryWithText("the last copy").has_value());
}

}  // namespace
}  // namespace corvane
