// The real corvane at its first launch: the launch-at-login offer appears, accepting it writes the
// autostart entry that starts this very executable, and the offer never comes again.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "base/files.h"
#include "corvane_session.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/xdg_autostart_login_item.h"
#include "qt_app_fixture.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

TEST(LoginOfferEndToEnd, AcceptingTheFirstLaunchOfferWritesTheAutostartEntryOnce) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), "{}"));  // a first launch
    const auto entry = session.configFolder().parent_path() / "autostart" / XdgAutostartLoginItem::kFileName;
    // The offer is modal: the launch finishes only once it is answered.
    ASSERT_TRUE(session.start(/*untilLaunched=*/false));

    // The offer is a window of corvane's own in front; Return picks its first button.
    EwmhWorkspace workspace;
    ASSERT_TRUE(waitUntil([&] {
        auto front = workspace.frontmostApplication();
        return front && front->processIdentifier == session.pid();
    }));
    EXPECT_FALSE(std::filesystem::exists(entry));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(entry); }));
    auto text = readWholeFile(entry);
    ASSERT_TRUE(text);
    EXPECT_EQ(XdgAutostartLoginItem::programOfEntry(*text),
              std::filesystem::canonical(CORVANE_BINARY).string());
    EXPECT_EQ(session.terminate(), 0);

    // The next launch makes no offer, even with the entry gone: it finishes without an answer.
    std::filesystem::remove(entry);
    ASSERT_TRUE(session.start());
    auto front = workspace.frontmostApplication();
    EXPECT_FALSE(front && front->processIdentifier == session.pid());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
