// Ctrl+Super+1 pressed a moment after a program took the clipboard, while Corvane's read of that copy is
// under way: the paste never sends the window in front to that program meanwhile. A picture that a
// program sends in pieces, slowly, serving one requestor at a time (as command-line owners do), is waited
// for and pasted from Corvane's read of it; a write of ours meanwhile never ends that read. A secret copy
// whose read has not ended is never pasted.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "../capture/png_bytes.h"
#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"
#include "tk_entry_window.h"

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

// The bytes the clipboard's owner gives for `target` now, read with xclip (empty when none).
std::string clipboardBytes(const char* target) {
    const std::string command =
        std::string("timeout 20 xclip -o -selection clipboard -t ") + target + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return {};
    std::string bytes;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) bytes.append(buffer, n);
    ::pclose(out);
    return bytes;
}

// Whether the newest entry of the history file is a picture.
bool newestIsPicture(const CorvaneSession& session) {
    const auto h = session.history();
    if (!h || !h->contains("entries") || (*h)["entries"].empty()) return false;
    return (*h)["entries"][0].contains("imagePNGData");
}

// A picture that takes seconds to arrive, sent in pieces by a program that serves one requestor at a time,
// with a Tk entry in front. The user copied it and pressed Ctrl+Super+1 while it arrives.
class QuickPasteDuringTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        // The standard menu, not the panel, opens at the hot key.
        ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
          "launchAtLoginPromptShown": {"type": "bool", "value": true},
          "customMenuEnabled": {"type": "bool", "value": false}
        })"));
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(testing::copyWithXclip("the clip before the picture"));
        ASSERT_TRUE(session.waitForHistoryText("the clip before the picture"));
        ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
        png = noisyPng();
        ASSERT_GT(png.size(), std::size_t{2} << 20);
    }

    // Once the paste's chord reached the entry: what the clipboard offers then.
    std::string clipboardAtThePaste() {
        EXPECT_TRUE(waitUntil([&] { return entry.keys().find("v 4") != std::string::npos; }, 120))
            << entry.keys() << readWholeFile(session.logFile()).value_or("");
        return clipboardBytes("image/png");
    }

    testing::ScopedEnv debug{"CORVANE_DEBUG", "Pasteboard,Paste"};
    CorvaneSession session;
    testing::TkEntryWindow entry{"quick paste target"};
    Bytes png;
};

// The paste waits while the owner sends (4 KiB every 10 ms at most: seconds after the key, however fast
// the machine), then pastes Corvane's own read of the picture: the entry, which takes only text, gets
// nothing, never the clip before the picture, and the owner is asked for the picture once.
TEST_F(QuickPasteDuringTransfer, PastesThePictureOnceItHasArrived) {
    testing::TestOwner picture(
        {{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
        testing::TestOwner::Behaviour{
            .pieceBytes = 4 * 1024, .pieceInterval = std::chrono::milliseconds(10), .oneAtATime = true});
    ASSERT_TRUE(picture.owns());
    ASSERT_TRUE(waitUntil([&] { return picture.piecesSent() > 0; }, 60));
    ASSERT_TRUE(pressAsAHandDoes(QStringLiteral("ctrl+super+1")));

    const std::string atPaste = clipboardAtThePaste();
    EXPECT_EQ(picture.finishedTransfers(), 1) << "the paste came before the picture had arrived";
    EXPECT_TRUE(atPaste == std::string(png.begin(), png.end()))
        << "the clipboard at the paste held " << atPaste.size() << " bytes of image/png\n"
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(entry.text(), "") << "something else reached the entry";
    ASSERT_TRUE(waitUntil([&] { return newestIsPicture(session); }, 120))
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(picture.requestsFor("image/png"), 1) << "the picture was asked for more than once";
    EXPECT_EQ(session.terminate(), 0);
}

// A paste of an older clip, picked from the menu (its second row, with Super+2) while a picture arrives a
// piece a second: the paste writes that clip at once, and the owner, which keeps sending after it lost the
// clipboard, is read to its end; the picture is the newest clip.
TEST_F(QuickPasteDuringTransfer, AWriteOfOursNeverEndsAReadWhoseOwnerKeepsSending) {
    ASSERT_TRUE(testing::copyWithXclip("the newest text"));
    ASSERT_TRUE(session.waitForHistoryText("the newest text"));
    testing::TestOwner picture(
        {{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
        testing::TestOwner::Behaviour{
            .pieceBytes = 600 * 1024, .pieceInterval = std::chrono::milliseconds(1000), .oneAtATime = true});
    ASSERT_TRUE(picture.owns());
    ASSERT_TRUE(waitUntil([&] { return picture.piecesSent() > 0; }, 60));
    ASSERT_TRUE(testing::typeKey(QStringLiteral("super+shift+v")));
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuIsOpen(); }));
    ASSERT_TRUE(pressAsAHandDoes(QStringLiteral("super+2")));
    ASSERT_TRUE(waitUntil([&] { return entry.text() == "the clip before the picture"; }, 120))
        << "the entry holds \"" << entry.text() << "\"\n"
        << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(picture.finishedTransfers(), 0) << "the transfer ended before the paste: it shows nothing";
    ASSERT_TRUE(waitUntil([&] { return picture.finishedTransfers() >= 1; }, 120));
    ASSERT_TRUE(waitUntil([&] { return newestIsPicture(session); }, 120))
        << readWholeFile(session.logFile()).value_or("");
    const std::string log = readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(log.find("is not captured"), std::string::npos) << log;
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
