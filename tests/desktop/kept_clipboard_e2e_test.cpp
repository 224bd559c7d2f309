// Copies in an application that keeps the clipboard: once a Tk entry owns it, Tk takes every later copy
// into its own buffer without claiming the selection again, so no owner change announces it. The running
// corvane still records each copy made there with a copy chord, held as a hand holds it, or with a click
// on a Copy button; and the first copy of a Tk application that owned the clipboard before corvane started.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corvane_session.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tk_entry_window.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::holdKeysOnXTest;
using testing::waitUntil;

std::size_t historyEntryCount(const CorvaneSession& session) {
    const auto history = session.history();
    if (!history || !history->contains("entries")) return 0;
    return (*history)["entries"].size();
}

// Each case types and clicks through a connection of its own to the X server.
class KeptClipboardEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
    }

    Display* display = nullptr;
};

TEST_F(KeptClipboardEndToEnd, EachCopyInATkEntryIsRecorded) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());

    struct Copy {
        const char* text;
        std::vector<const char*> chord;
        double held;
    };
    // The first copy claims the clipboard for Tk; the others are taken into Tk's buffer alone.
    const std::vector<Copy> copies = {
        {"tk copy one", {"Control_L", "c"}, 0.1},
        {"tk copy two", {"Control_L", "c"}, 0.4},
        {"tk copy three", {"Control_L", "x"}, 0.2},  // a cut copies too
        {"tk copy four", {"Control_R", "c"}, 0.05},
    };
    std::vector<std::string> texts;
    for (const auto& copy : copies) texts.emplace_back(copy.text);
    testing::TkEntryWindow entry("tk keeps the clipboard", texts);
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));

    std::size_t recorded = 0;
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.text);
        ASSERT_TRUE(testing::typeKey("F5"));
        ASSERT_TRUE(waitUntil([&] { return entry.text() == copy.text; })) << entry.text();
        holdKeysOnXTest(display, copy.chord, copy.held);
        EXPECT_TRUE(session.waitForHistoryText(copy.text)) << entry.keys();
        // Each copy once, and nothing else.
        EXPECT_EQ(historyEntryCount(session), ++recorded);
    }
    EXPECT_EQ(session.terminate(), 0);
}

// The texts of the history, oldest first.
std::vector<std::string> historyTexts(const CorvaneSession& session) {
    std::vector<std::string> texts;
    const auto history = session.history();
    if (!history || !history->contains("entries")) return texts;
    for (const auto& entry : (*history)["entries"])
        if (entry.contains("text")) texts.insert(texts.begin(), entry["text"].get<std::string>());
    return texts;
}

TEST_F(KeptClipboardEndToEnd, EachClickOnATkCopyButtonIsRecordedInOrder) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());

    // The first click claims the clipboard for Tk; the next two only change Tk's own buffer.
    const std::vector<std::string> copies = {"button copy one", "button copy two", "button copy three"};
    testing::TkCopyButtonWindow window("tk copy button", copies);
    std::optional<std::pair<int, int>> middle;
    ASSERT_TRUE(waitUntil([&] { return (middle = window.buttonMiddle()).has_value(); }));
    // The window manager may still move the window once it is shown.
    waitUntil([] { return false; }, 0.5);
    middle = window.buttonMiddle();
    ASSERT_TRUE(middle);

    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(copies[i]);
        testing::clickOnXTest(display, middle->first, middle->second, 0.15);
        EXPECT_TRUE(session.waitForHistoryText(copies[i]));
        // Each copy once, in the order made, and nothing else.
        EXPECT_EQ(historyTexts(session), std::vector<std::string>(copies.begin(), copies.begin() + i + 1));
    }
    EXPECT_EQ(session.terminate(), 0);
}

TEST_F(KeptClipboardEndToEnd, TheFirstCopyOfATkApplicationThatOwnedTheClipboardBeforeTheStartIsRecorded) {
    const std::vector<std::string> texts = {"copied before the start", "copied after the start"};
    testing::TkEntryWindow entry("tk owned the clipboard first", texts);
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    ASSERT_TRUE(testing::typeKey("F5"));
    ASSERT_TRUE(waitUntil([&] { return entry.text() == texts[0]; })) << entry.text();
    holdKeysOnXTest(display, {"Control_L", "c"}, 0.1);
    ASSERT_TRUE(waitUntil([&] {
        return testing::runCommand(
                   {"sh", "-c", "xclip -selection clipboard -o | grep -qx 'copied before the start'"}) == 0;
    }));

    CorvaneSession session;
    ASSERT_TRUE(session.start());
    // Tk still owns the clipboard: the next copy is taken into its own buffer without a claim.
    ASSERT_TRUE(testing::typeKey("F5"));
    ASSERT_TRUE(waitUntil([&] { return entry.text() == texts[1]; })) << entry.text();
    holdKeysOnXTest(display, {"Control_L", "c"}, 0.1);
    EXPECT_TRUE(session.waitForHistoryText(texts[1])) << entry.keys();
    const auto recorded = historyTexts(session);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), texts[1]), 1);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
