// A big picture's copy is read at once, but its check (a full decode) takes seconds, more on a busy
// machine. Meanwhile the copy is not in the history: a quit then must still keep it, and a quick paste of
// the first clip must still paste it rather than the clip before it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../capture/png_bytes.h"
#include "base/base64.h"
#include "base/files.h"
#include "busy_loops.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

// Xlib last: its macros must not meet the Qt headers.
#include "selection_test_owner.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

// The history's pictures, newest first.
std::vector<Bytes> historyPictures(const CorvaneSession& session) {
    std::vector<Bytes> pictures;
    const auto history = session.history();
    if (!history || !history->contains("entries")) return pictures;
    for (const auto& e : (*history)["entries"])
        if (e.contains("imagePNGData"))
            if (auto png = base64Decode(e["imagePNGData"].get<std::string>())) pictures.push_back(*png);
    return pictures;
}

// A person's press of a chord: down, held a moment, up.
bool pressAsAHandDoes(const QString& chord) {
    if (!testing::xdotool({QStringLiteral("keydown"), chord})) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return testing::xdotool({QStringLiteral("keyup"), chord});
}

// SIGTERM as soon as Corvane has read a picture whose check takes seconds: the picture is in the
// history after the restart, and so is the text copied before it.
TEST(PictureInCheckEndToEnd, AQuitRightAfterABigPicturesCopyKeepsThePicture) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    {
        testing::TestOwner text({{"TARGETS", {}}, {"UTF8_STRING", "copied before the picture"}});
        ASSERT_TRUE(text.owns());
        ASSERT_TRUE(session.waitForHistoryText("copied before the picture"));
    }
    // 7900 × 7900 at 16 bits a channel: half a megabyte to send, seconds to decode.
    const Bytes png = testing_png::zeroRgba16Png(7900, 7900);
    testing::TestOwner picture({{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
                               testing::TestOwner::Behaviour{.pieceBytes = 256 * 1024});
    ASSERT_TRUE(picture.owns());
    ASSERT_TRUE(waitUntil([&] { return picture.finishedTransfers() >= 1; }, 120));
    EXPECT_EQ(session.terminate(), 0);

    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.entryWithText("copied before the picture"));
    const auto pictures = historyPictures(session);
    ASSERT_EQ(pictures.size(), 1u) << readWholeFile(session.logFile()).value_or("");
    EXPECT_TRUE(pictures[0] == png) << "the copied file itself is kept";
    EXPECT_EQ(session.terminate(), 0);
}

// Every core busy: the check of a picture copied a moment before Ctrl+Super+1 outlasts the paste's wait
// for it. The paste is the picture all the same (from the clipboard, as it is), never the clip before it,
// and the picture is recorded once checked.
TEST(PictureInCheckEndToEnd, AQuickPasteRightAfterABigPictureOnABusyMachinePastesThePicture) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(testing::copyWithXclip("the clip before the picture"));
    ASSERT_TRUE(session.waitForHistoryText("the clip before the picture"));
    testing::HelperWindow helper(testing::HelperWindowOptions("quick paste target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    const Bytes png = testing_png::zeroRgba16Png(6000, 6000);
    {
        testing::BusyLoops busy;
        testing::TestOwner picture({{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
                                   testing::TestOwner::Behaviour{.pieceBytes = 256 * 1024});
        ASSERT_TRUE(picture.owns());
        ASSERT_TRUE(waitUntil([&] { return picture.finishedTransfers() >= 1; }, 120));
        ASSERT_TRUE(pressAsAHandDoes(QStringLiteral("ctrl+super+1")));
        ASSERT_TRUE(waitUntil([&] { return helper.received().find("ctrl+v") != std::string::npos; }, 60))
            << readWholeFile(session.logFile()).value_or("");
        EXPECT_NE(helper.formatsAtPaste().find("image/png"), std::string::npos)
            << "what the clipboard offered at the paste: " << helper.formatsAtPaste();
        ASSERT_TRUE(waitUntil([&] { return historyPictures(session).size() == 1; }, 120));
    }
    const auto history = session.history();
    ASSERT_TRUE(history);
    ASSERT_GE((*history)["entries"].size(), 2u);
    EXPECT_TRUE((*history)["entries"][0].contains("imagePNGData")) << "the picture is the newest clip";
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
