// Copies in an application that keeps the clipboard: once a Tk entry owns it, Tk takes every later copy
// into its own buffer without claiming the selection again, so no owner change announces it. The running
// corvane still records each copy made there with a copy chord, held as a hand holds it.
#include <gtest/gtest.h>

#include <string>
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

TEST(KeptClipboardEndToEnd, EachCopyInATkEntryIsRecorded) {
    testing::ensureQApplication();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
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
    XCloseDisplay(display);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
