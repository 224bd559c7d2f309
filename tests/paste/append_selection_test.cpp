// The append action on the simulated ports and the virtual clock: the three roads with the walk of the
// menu tree, the looks at the pasteboard after the Copy item and the copy bridge, and the join.
#include "paste/append_selection.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "paste_fixture.h"

namespace corvane {
namespace {

using testing::contentOf;
using testing::itemOf;

constexpr std::string_view kTag = "[Corvane AppendCopy] ";

class AppendSelectionTest : public ::testing::Test {
  public:
    static constexpr std::int32_t kOwnPid = 4242;
    static constexpr std::int32_t kEditorPid = 777;

    AppendSelectionTest() {
        workspace.setCurrentProcessIdentifier(kOwnPid);
        workspace.setFrontmostApplication(RunningApplication{kEditorPid, "Editor", "editor", 31});
        pasteboard.simulateCopyString("first part");
        setLogSink([this](LogStream, std::string_view line) {
            if (line.substr(0, kTag.size()) != kTag) return;
            std::string message(line.substr(kTag.size()));
            if (!message.empty() && message.back() == '\n') message.pop_back();
            logged.push_back(message);
            loggedAt.push_back(loop.uptime());
        });
    }
    ~AppendSelectionTest() override { setLogSink(nullptr); }

    AccessibilityElement element(std::uint64_t handle) { return {kEditorPid, handle}; }
    // A menu element with these children.
    void menu(std::uint64_t handle, std::vector<std::uint64_t> children) {
        AccessibilityElementList list;
        for (auto child : children) list.elements.push_back(element(child));
        accessibility.setAttribute(element(handle), kAXChildren, list);
    }
    void copyItem(std::uint64_t handle, std::string commandChar = "c") {
        accessibility.setAttribute(element(handle), kAXMenuItemCmdChar, std::move(commandChar));
        accessibility.setAttribute(element(handle), kAXEnabled, 1.0);
    }
    void menuBar(std::uint64_t handle) {
        accessibility.setAttribute(accessibility.applicationElement(kEditorPid), kAXMenuBar, element(handle));
    }
    std::vector<std::uint64_t> pressed() const {
        std::vector<std::uint64_t> handles;
        for (const auto& action : accessibility.performedActions()) {
            EXPECT_EQ(action.action, kAXPress);
            handles.push_back(action.element.handle);
        }
        return handles;
    }

    SimMainLoop loop;
    SimPasteboard pasteboard{10};
    SimWorkspace workspace;
    SimAccessibility accessibility;
    bool permitted = true;
    std::optional<std::string> axSelection;
    // What the copy bridge's chord copies (nothing: the pasteboard stays as it is).
    std::optional<std::string> bridgeCopies;
    int bridgeCalls = 0;
    std::vector<double> suppressions;
    int forcedCaptures = 0;
    int appendCopiesRecorded = 0;
    std::vector<std::string> confirmations;
    std::vector<std::string> logged;
    std::vector<double> loggedAt;

    AppendSelection append{
        AppendSelection::Ports{loop, pasteboard, workspace, accessibility},
        AppendSelection::Hooks{
            [this] { return permitted; },
            [this](double seconds) { suppressions.push_back(seconds); },
            [this] { return axSelection; },
            [this](std::function<void(bool)> done) {
                ++bridgeCalls;
                const auto before = pasteboard.changeCount();
                if (bridgeCopies) pasteboard.simulateCopyString(*bridgeCopies);
                loop.postAfter(0.1, [this, done, before] { done(pasteboard.changeCount() != before); });
            },
            [this] { ++forcedCaptures; },
            [this] { ++appendCopiesRecorded; },
            [this](const std::string& joined) { confirmations.push_back(joined); },
        }};
};

using Lines = std::vector<std::string>;
const std::string kCaptured = "captured selection through Accessibility";
const std::string kMenuItem = "invoked the application's Copy menu item";
const std::string kFallback = "falling back to a synthetic Command-C";
const std::string kFailed = "failed: selection did not reach the pasteboard";

TEST_F(AppendSelectionTest, TheRoadsAreTriedInOrderAndTheCopyItemIsFoundByItsWalk) {
    struct Case {
        const char* name;
        std::function<void(AppendSelectionTest&)> arrange;
        std::vector<std::uint64_t> pressed;
        Lines lines;
    };
    const Case cases[] = {
        {"selection read through Accessibility",
         [](auto& t) { t.axSelection = "new  words"; },
         {},
         {kCaptured, "appended 9 characters"}},
        {"a blank selection is not taken from Accessibility",
         [](auto& t) { t.axSelection = " \n\t "; },
         {},
         {kFallback, kFailed}},
        {"plain Command-C",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.copyItem(3);
         },
         {3},
         {kMenuItem, kFailed}},
        {"an upper-case command character with modifiers 0",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.copyItem(3, "C");
             t.accessibility.setAttribute(t.element(3), kAXMenuItemCmdModifiers, 0.0);
         },
         {3},
         {kMenuItem, kFailed}},
        {"Command-Option-C is skipped for a later plain item",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2, 4});
             t.menu(2, {3});
             t.copyItem(3);
             t.menu(4, {5});
             t.copyItem(5);
             t.accessibility.setAttribute(t.element(3), kAXMenuItemCmdModifiers, 2.0);
         },
         {5},
         {kMenuItem, kFailed}},
        {"a disabled item is skipped",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.copyItem(3);
             t.accessibility.setAttribute(t.element(3), kAXEnabled, 0.0);
         },
         {},
         {kFallback, kFailed}},
        {"an unreadable enabled state is pressed",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.copyItem(3);
             t.accessibility.removeAttribute(t.element(3), kAXEnabled);
         },
         {3},
         {kMenuItem, kFailed}},
        {"a press that fails goes on to the item's children",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.copyItem(3);
             t.menu(3, {4});
             t.copyItem(4);
             t.accessibility.setActionFails(t.element(3));
         },
         {3, 4},
         {kMenuItem, kFailed}},
        {"an item at depth 5 is found",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.menu(3, {4});
             t.menu(4, {5});
             t.menu(5, {6});
             t.copyItem(6);
         },
         {6},
         {kMenuItem, kFailed}},
        {"an item at depth 6 is not",
         [](auto& t) {
             t.menuBar(1);
             t.menu(1, {2});
             t.menu(2, {3});
             t.menu(3, {4});
             t.menu(4, {5});
             t.menu(5, {6});
             t.menu(6, {7});
             t.copyItem(7);
         },
         {},
         {kFallback, kFailed}},
        {"no menu bar", [](auto&) {}, {}, {kFallback, kFailed}},
        {"our own application in front",
         [](auto& t) {
             t.workspace.setFrontmostApplication(RunningApplication{kOwnPid, "Corvane", "corvane", 9});
             t.accessibility.setAttribute(t.accessibility.applicationElement(kOwnPid), kAXMenuBar,
                                          t.element(1));
             t.menu(1, {2});
             t.copyItem(2);
         },
         {},
         {kFallback, kFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accessibility = SimAccessibility();
        axSelection.reset();
        workspace.setFrontmostApplication(RunningApplication{kEditorPid, "Editor", "editor", 31});
        logged.clear();
        bridgeCalls = 0;
        c.arrange(*this);
        append.appendSelectionToClipboard();
        loop.advance(2);
        EXPECT_EQ(pressed(), c.pressed);
        EXPECT_EQ(logged, c.lines);
        EXPECT_EQ(bridgeCalls, c.lines.front() == kFallback ? 1 : 0);
        ASSERT_FALSE(suppressions.empty());
        EXPECT_EQ(suppressions.back(), 1.2);
    }
}

TEST_F(AppendSelectionTest, WithoutPermissionNothingIsCopiedOrWritten) {
    permitted = false;
    axSelection = "words";
    append.appendSelectionToClipboard();
    loop.advance(2);
    EXPECT_EQ(logged, Lines{"blocked: Accessibility is unavailable"});
    EXPECT_TRUE(suppressions.empty());
    EXPECT_EQ(bridgeCalls, 0);
    EXPECT_EQ(contentOf(pasteboard), "first part");
}

TEST_F(AppendSelectionTest, ThePasteboardIsLookedAtUntilTheCopyArrivesOrTheLooksRunOut) {
    struct Case {
        const char* name;
        bool menuRoad;
        // When the application's copy lands on the pasteboard, after the press or the bridge's call;
        // negative: never.
        double copyAt;
        std::vector<PasteboardItem> copied;
        bool appended;
        double lastLineAt;
    };
    const auto text = [](const std::string& s) { return std::vector<PasteboardItem>{testing::textItem(s)}; };
    const Case cases[] = {
        {"menu item: the 1st look", true, 0, text("second  part"), true, 0},
        {"menu item: the 11th look", true, 0.595, text("second  part"), true, 0.6},
        {"menu item: after the 11th look", true, 0.605, text("second  part"), false, 0.6},
        {"menu item: never", true, -1, {}, false, 0.6},
        {"copy bridge: the 9th look", false, 0.575, text("second  part"), true, 0.58},
        {"copy bridge: after the 9th look", false, 0.585, text("second  part"), false, 0.58},
        {"menu item: only blanks arrive", true, 0, text("  \n  "), false, 0.6},
        {"menu item: an image without text arrives",
         true,
         0,
         {itemOf({{PasteboardType::Png, "png bytes"}})},
         false,
         0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accessibility = SimAccessibility();
        logged.clear();
        loggedAt.clear();
        pasteboard.simulateCopyString("first part");
        const auto land = [this, c] {
            if (c.copyAt < 0) return;
            const auto copied = c.copied;
            if (c.copyAt == 0) {
                pasteboard.simulateCopy(copied);
            } else {
                loop.postAfter(c.copyAt, [this, copied] { pasteboard.simulateCopy(copied); });
            }
        };
        if (c.menuRoad) {
            menuBar(1);
            menu(1, {2});
            copyItem(2);
            accessibility.setOnAction([land](const auto&) { land(); });
        }
        const double start = loop.uptime();
        append.appendSelectionToClipboard();
        if (!c.menuRoad) land();
        loop.advance(2);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.front(), c.menuRoad ? kMenuItem : kFallback);
        EXPECT_EQ(logged.back(), c.appended ? "appended 11 characters" : kFailed);
        EXPECT_NEAR(loggedAt.back() - start, c.lastLineAt, 1e-6);
        EXPECT_EQ(contentOf(pasteboard) == "first part second part", c.appended);
    }
}

TEST_F(AppendSelectionTest, TheCollapsedTextsAreJoinedRecordedCountedAndConfirmed) {
    struct Case {
        const char* name;
        std::function<void(SimPasteboard&)> clipboard;
        std::string joined;
    };
    const Case cases[] = {
        {"two words on two lines", [](auto& p) { p.simulateCopyString("alpha\n beta\n"); },
         "alpha beta two words"},
        {"an empty clipboard", [](auto& p) { p.clearContents(); }, "two words"},
        {"a clipboard holding only an image",
         [](auto& p) {
             p.simulateCopy({itemOf({{PasteboardType::Png, "png bytes"}})});
         },
         "two words"},
        // A password manager's secret is never written into a recorded clip.
        {"a concealed clipboard", [](auto& p) { p.simulateCopyString("hunter2", true); }, "two words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        confirmations.clear();
        forcedCaptures = appendCopiesRecorded = 0;
        c.clipboard(pasteboard);
        axSelection = "two  words";
        append.appendSelectionToClipboard();
        loop.advance(2);
        EXPECT_EQ(contentOf(pasteboard), c.joined);
        EXPECT_FALSE(pasteboard.isConcealed());
        EXPECT_EQ(logged, (Lines{kCaptured, "appended 9 characters"}));
        EXPECT_EQ(forcedCaptures, 1);
        EXPECT_EQ(appendCopiesRecorded, 1);
        EXPECT_EQ(confirmations, Lines{c.joined});
    }
}

TEST_F(AppendSelectionTest, ASelectionThatCollapsesToNothingWritesNothing) {
    const auto count = pasteboard.changeCount();
    append.appendTextToClipboard(" \n ", "first part");
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(forcedCaptures, 0);
}

}  // namespace
}  // namespace corvane
