// Ctrl+Super+1 pressed a moment after a program took the clipboard, while Corvane's read of that copy is
// under way: the paste never sends the window in front to that program meanwhile, and pastes the newest
// clip recorded. A program that sends a picture in pieces, slowly, and serves one requestor at a time
// (as command-line owners do) goes on sending to Corvane to the end and answers every request it had;
// the picture is recorded all the same. A secret copy whose read has not ended is never pasted.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "../capture/png_bytes.h"
#include "base/files.h"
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

// A person's press of a chord: down, held a moment, up.
bool pressAsAHandDoes(const QString& chord) {
    if (!testing::xdotool({QStringLiteral("keydown"), chord})) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return testing::xdotool({QStringLiteral("keyup"), chord});
}

// A picture that does not compress much: a few megabytes of PNG, seconds to send in small pieces.
Bytes noisyPng() {
    QImage image(1000, 1000, QImage::Format_RGB32);
    std::mt19937 random(93);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(
                x, y,
                qRgb((x + static_cast<int>(random() % 64)) & 255, (y + static_cast<int>(random() % 64)) & 255,
                     static_cast<int>(random() % 256)));
    return testing_png::encodedPng(image);
}

TEST(QuickPasteDuringTransferEndToEnd, PastesTheNewestRecordedClipAndLeavesTheOwnersTransferToEnd) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(testing::copyWithXclip("the clip before the picture"));
    ASSERT_TRUE(session.waitForHistoryText("the clip before the picture"));
    testing::HelperWindow helper(testing::HelperWindowOptions("quick paste target", "typed before"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    // 4 KiB every 10 ms at most: the transfer lasts for seconds after the key, however fast the machine.
    const Bytes png = noisyPng();
    ASSERT_GT(png.size(), std::size_t{2} << 20);
    testing::TestOwner picture(
        {{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
        testing::TestOwner::Behaviour{
            .pieceBytes = 4 * 1024, .pieceInterval = std::chrono::milliseconds(10), .oneAtATime = true});
    ASSERT_TRUE(picture.owns());
    // Corvane is reading the picture: the key comes now.
    ASSERT_TRUE(waitUntil([&] { return picture.piecesSent() > 0; }, 60));
    ASSERT_TRUE(pressAsAHandDoes(QStringLiteral("ctrl+super+1")));

    ASSERT_TRUE(waitUntil([&] { return helper.text() == "the clip before the picture"; }, 60))
        << "the line edit holds \"" << helper.text()
        << "\"; what the clipboard offered at the paste: " << helper.formatsAtPaste() << "\n"
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(picture.finishedTransfers(), 0) << "the paste came after the transfer: it shows nothing";

    // The program's transfer to Corvane goes on to its end, and nothing it was asked is left waiting.
    ASSERT_TRUE(waitUntil([&] { return picture.finishedTransfers() >= 1; }, 120))
        << picture.piecesSent() << " pieces sent\n"
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_TRUE(waitUntil(
        [&] { return picture.answered() == static_cast<int>(picture.requestedTargets().size()); }, 60));
    EXPECT_EQ(picture.requestsFor("image/png"), 1) << "only Corvane's read asked for the picture";
    ASSERT_TRUE(waitUntil([&] { return session.historyHasPicture(); }, 120))
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(session.terminate(), 0);
}

// A password manager's copy whose owner is slow to list its types: its read is under way when
// Ctrl+Super+1 comes, and nothing tells yet that it is secret. The paste waits for the read, and the
// secret never reaches the window in front: the clip before it does.
TEST(QuickPasteDuringTransferEndToEnd, NeverPastesASecretCopyWhoseReadHadNotEnded) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(testing::copyWithXclip("the clip before the secret"));
    ASSERT_TRUE(session.waitForHistoryText("the clip before the secret"));
    testing::HelperWindow helper(testing::HelperWindowOptions("quick paste target", "typed before"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    testing::TestOwner secret({{"TARGETS", {}},
                               {"UTF8_STRING", "hunter2"},
                               {"text/plain;charset=utf-8", "hunter2"},
                               {"x-kde-passwordManagerHint", "secret"}},
                              testing::TestOwner::Behaviour{.targetsDelay = std::chrono::milliseconds(1500)});
    ASSERT_TRUE(secret.owns());
    // Corvane has asked for the list of types: the key comes now.
    ASSERT_TRUE(secret.waitForRequest("TARGETS", std::chrono::seconds(60)));
    ASSERT_TRUE(pressAsAHandDoes(QStringLiteral("ctrl+super+1")));

    ASSERT_TRUE(waitUntil([&] { return helper.text() != "typed before"; }, 60))
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(helper.text(), "the clip before the secret")
        << "what the clipboard offered at the paste: " << helper.formatsAtPaste();
    EXPECT_EQ(secret.requestsFor("UTF8_STRING") + secret.requestsFor("text/plain;charset=utf-8"), 0)
        << "the secret's text was asked for";
    EXPECT_FALSE(session.entryWithText("hunter2").has_value());
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
