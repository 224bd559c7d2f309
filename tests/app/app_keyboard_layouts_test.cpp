// The layout conversion in the whole core over the simulated ports: the layout-cycle hot key copies the
// selection, pastes it converted and switches the layout, and a clip's variant row does the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "paste/context_paste_payload.h"

namespace corvane {
namespace {

using testing::SimApp;

class AppKeyboardLayoutsTest : public ::testing::Test {
  protected:
    AppKeyboardLayoutsTest() {
        sim.keyboardInputSources.addCompiledLayouts("us,ru");
        app->applicationDidFinishLaunching();
        sim.pasteboard.simulateCopyString("earlier");
        sim.advance(1.0);
        RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
        sim.workspace.setFrontmostApplication(editor);
        sim.workspace.setRunningApplications({editor});
        const AccessibilityElement field{777, 31};
        sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                       AccessibilityAttribute::focusedElement, field);
        sim.accessibility.setAttribute(field, AccessibilityAttribute::editable, 1.0);
    }

    // The editor copies `selection` when sent the copy chord; nothing when it has none.
    void selectInEditor(std::optional<std::string> selection) {
        sim.keyEvents.setOnPosted([this, selection](StandardChord chord) {
            if (chord == StandardChord::copy && selection) sim.pasteboard.simulateCopyString(*selection);
        });
    }

    bool historyHas(const std::string& text) const {
        const auto& clips = app->history().recentClipboard();
        return std::any_of(clips.begin(), clips.end(), [&](const auto& clip) { return clip.text == text; });
    }

    void pressCycleHotKey() {
        ASSERT_TRUE(sim.hotKeys.press(7, HotKeyModifier::Control | HotKeyModifier::Shift));
        // Small steps, so that background reads finish in between as they would on the desktop.
        for (int step = 0; step < 300; ++step) sim.advance(0.01);
    }

    SimApp sim;
    std::shared_ptr<AppDelegate> app = sim.makeApp();
};

TEST_F(AppKeyboardLayoutsTest, CycleHotKeyPastesTheSelectionConvertedAndRecordsOnlyTheConversion) {
    selectInEditor("ghbdtn");
    pressCycleHotKey();
    EXPECT_EQ(sim.keyEvents.posted(),
              (std::vector<StandardChord>{StandardChord::copy, StandardChord::paste}));
    EXPECT_EQ(sim.pasteboard.string(), "привет");
    EXPECT_EQ(sim.keyboardInputSources.currentKeyboardInputSourceID(), "ru");
    EXPECT_EQ(sim.defaults.optionalString("cycleKeyboardLayout.lastTargetID"), "ru");
    sim.advance(5.0);  // well past the capture-suppression window: the copy was taken as seen
    EXPECT_TRUE(historyHas("привет"));
    EXPECT_FALSE(historyHas("ghbdtn"));
}

TEST_F(AppKeyboardLayoutsTest, CycleHotKeyWithNothingSelectedChangesNothing) {
    selectInEditor(std::nullopt);
    pressCycleHotKey();
    sim.advance(5.0);
    EXPECT_EQ(sim.keyEvents.posted(), (std::vector<StandardChord>{StandardChord::copy}));
    EXPECT_EQ(sim.pasteboard.string(), "earlier");
    EXPECT_EQ(sim.keyboardInputSources.currentKeyboardInputSourceID(), "us");
    EXPECT_FALSE(sim.defaults.optionalString("cycleKeyboardLayout.lastTargetID"));
    EXPECT_EQ(app->history().recentClipboard().size(), 1u);
}

TEST_F(AppKeyboardLayoutsTest, VariantRowSwitchesTheLayoutAndPastesTheConversion) {
    auto submenu = Menu::make();
    ASSERT_TRUE(app->menus().keyboardVariantMenuItems(*submenu, "ghbdtn"));
    ASSERT_EQ(submenu->numberOfItems(), 1);
    const auto row = submenu->items().front();
    EXPECT_EQ(row->title(), "Paste as Russian: привет");
    EXPECT_FALSE(app->menus().keyboardVariantMenuItems(*Menu::make(), "12345"));

    app->performMenuAction(*row->action(), *row);
    sim.advance(3.0);
    EXPECT_EQ(sim.keyboardInputSources.currentKeyboardInputSourceID(), "ru");
    EXPECT_EQ(sim.keyEvents.posted(), (std::vector<StandardChord>{StandardChord::paste}));
    EXPECT_EQ(sim.pasteboard.string(), "привет");
}

}  // namespace
}  // namespace corvane
