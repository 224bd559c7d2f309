// The delegate's hot keys and menu paste actions end to end over the simulated ports: what launch and
// termination grab and release, what a quick-paste key and a clip row paste, and what they count.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "menu/menu_identifiers.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

using testing::SimApp;

class AppHotKeysTest : public ::testing::Test {
  protected:
    AppHotKeysTest() {
        app->applicationDidFinishLaunching();
        for (const char* text : {"first", "second", "third"}) {
            sim.pasteboard.simulateCopyString(text);
            sim.advance(1.0);
        }
        RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
        sim.workspace.setFrontmostApplication(editor);
        sim.workspace.setRunningApplications({editor});
        const AccessibilityElement field{777, 31};
        sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                       AccessibilityAttribute::focusedElement, field);
        sim.accessibility.setAttribute(field, AccessibilityAttribute::editable, 1.0);
    }

    const RecentClipboardEntry& clip(std::size_t index) const {
        return app->history().recentClipboard().at(index);
    }

    SimApp sim;
    std::shared_ptr<AppDelegate> app = sim.makeApp();
};

TEST_F(AppHotKeysTest, LaunchGrabsEveryHotKeyAndTerminationReleasesThem) {
    EXPECT_EQ(sim.hotKeys.grabs().size(), 25u);
    app->applicationWillTerminate();
    EXPECT_TRUE(sim.hotKeys.grabs().empty());
}

// The custom panel shows nothing yet: with its switch on (the default) the open-menu hot key still pops
// the status menu up, in its hot-key variant, at the pointer.
TEST_F(AppHotKeysTest, TheOpenMenuHotKeyOpensTheCustomPanelAtThePointerOrElseTheStatusMenu) {
    // The pointer at (600, 400) on the desktop is (600, 500) in placement coordinates.
    sim.eventMonitors.setPointerLocation({600, 400});
    ASSERT_TRUE(sim.hotKeys.press(9, HotKeyModifier::Command | HotKeyModifier::Shift));
    sim.advance(0.1);
    EXPECT_TRUE(sim.menuPresenter.popUps().empty());
    ASSERT_TRUE(app->menus().customMenu().isPopoverShown());
    const ScreenRect frame = app->menus().customMenu().customMenuPopover()->frame();
    EXPECT_EQ(frame.x + frame.width / 2, 600.5);
    EXPECT_EQ(frame.y + frame.height, 500);
    // Pressed again: the panel is made anew at the new pointer, one window all along.
    sim.eventMonitors.setPointerLocation({300, 400});
    ASSERT_TRUE(sim.hotKeys.press(9, HotKeyModifier::Command | HotKeyModifier::Shift));
    sim.advance(0.1);
    EXPECT_EQ(app->menus().customMenu().customMenuPopover()->frame().x + frame.width / 2, 300.5);
    EXPECT_EQ(sim.panelWindows.visibleWindows().size(), 1u);
    app->menus().customMenu().closeCustomMenu();

    sim.defaults.set("customMenuEnabled", false);
    sim.eventMonitors.setPointerLocation({600, 400});
    ASSERT_TRUE(sim.hotKeys.press(9, HotKeyModifier::Command | HotKeyModifier::Shift));  // Super+Shift+V
    sim.advance(0.1);
    ASSERT_EQ(sim.menuPresenter.popUps().size(), 1u);
    EXPECT_EQ(sim.menuPresenter.popUps()[0].menu, app->menu());
    EXPECT_EQ(app->menus().statusMenu().currentMenuVariant(), MenuVariant::pasteHotKey);
    const ScreenPoint at = sim.menuPresenter.popUps()[0].at;
    EXPECT_NEAR(at.x, 600, 40);
    EXPECT_GE(at.y, 0);
    EXPECT_LT(at.y, 900);
}

// The estimate counts taller rows than a menu may show: once shown, the menu is placed again with its
// own size, near the bottom of the screen with its bottom at the pointer.
TEST_F(AppHotKeysTest, TheHotKeyMenuIsPlacedAgainWithTheSizeItShowsWith) {
    sim.defaults.set("customMenuEnabled", false);
    sim.menuPresenter.setOpenMenuSize(300, 200);
    sim.eventMonitors.setPointerLocation({600, 850});
    ASSERT_TRUE(sim.hotKeys.press(9, HotKeyModifier::Command | HotKeyModifier::Shift));
    sim.advance(0.1);
    ASSERT_EQ(sim.menuPresenter.popUps().size(), 1u);
    EXPECT_LT(sim.menuPresenter.popUps()[0].at.y, 650);
    EXPECT_EQ(sim.menuPresenter.moves(), (std::vector<ScreenPoint>{{600, 650}}));
}

TEST_F(AppHotKeysTest, QuickPastePastesTheVisibleClipWithoutCountingIt) {
    ASSERT_EQ(clip(1).text, "second");
    ASSERT_TRUE(sim.hotKeys.press(19, HotKeyModifier::Command | HotKeyModifier::Control));
    sim.advance(3.0);
    EXPECT_EQ(sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
    EXPECT_EQ(sim.pasteboard.string(), "second");
    EXPECT_EQ(clip(1).usageCount, 0);

    // With Alt held the clipboard gets its earlier content back.
    sim.eventMonitors.setModifierFlags(ModifierFlag::Control | ModifierFlag::Command | ModifierFlag::Option);
    ASSERT_TRUE(
        sim.hotKeys.press(18, HotKeyModifier::Command | HotKeyModifier::Control | HotKeyModifier::Option));
    sim.advance(3.0);
    EXPECT_EQ(sim.keyEvents.posted().size(), 2u);
    EXPECT_EQ(sim.pasteboard.string(), "second");
    EXPECT_EQ(app->history().recentClipboard().size(), 3u);
}

TEST_F(AppHotKeysTest, AClipRowAndASuperDigitShortcutPasteAndCountTheClip) {
    auto row = MenuItem::make("third", MenuAction::pasteRecentSnippet);
    row->setRepresentedObject(clipIdentifier(clip(0).id));
    app->performMenuAction(MenuAction::pasteRecentSnippet, *row);
    sim.advance(3.0);
    EXPECT_EQ(sim.pasteboard.string(), "third");
    EXPECT_EQ(clip(0).usageCount, 1);

    EXPECT_TRUE(app->menus().performMenuShortcut("3", ModifierFlag::Command));
    sim.advance(3.0);
    EXPECT_EQ(sim.keyEvents.posted().size(), 2u);
    EXPECT_EQ(sim.pasteboard.string(), "first");
    EXPECT_FALSE(app->menus().performMenuShortcut("4", ModifierFlag::Command));
}

}  // namespace
}  // namespace corvane
