// The submenu presenter over simulated windows: which anchor it opens beside, the one panel it reuses,
// whose child that panel is, who gets the keyboard, and what it does with bad requests.
#include <gtest/gtest.h>

#include <tuple>

#include "custommenu/custom_submenu_presenter.h"
#include "submenu_fixture.h"

namespace corvane {
namespace {

using testing::SubmenuWorld;

// Builds a bare node whose title repeats its id, enough for the presenter to lay out one row.
CustomMenuNode row(const std::string& id) {
    CustomMenuNode node;
    node.id = id;
    node.title = id;
    return node;
}

// Makes count rows with ids r0, r1 and so on; a count of 0 gives an empty column, which the sizing
// test expects to come out 44 high.
std::vector<CustomMenuNode> rows(int count) {
    std::vector<CustomMenuNode> out;
    for (int i = 0; i < count; ++i) out.push_back(row("r" + std::to_string(i)));
    return out;
}

// Only the last case opens anything, and for the three others no column content is made either.
TEST(CustomSubmenuPresenter, NothingOpensWithoutAUsableAnchorOrWhenTheSubmenuIsShown) {
    enum class Anchor { none, released, outsideAnyWindow, registered };
    const std::vector<std::pair<const char*, Anchor>> cases = {
        {"no anchor registered", Anchor::none},
        {"the row view is gone", Anchor::released},
        {"the row is in no window", Anchor::outsideAnyWindow},
        {"a registered row", Anchor::registered},
    };
    for (const auto& [name, kind] : cases) {
        SubmenuWorld world;
        CustomSubmenuPresenter presenter(world.environment());
        // The anchor is registered under "n" before it is broken, so each failure is found at
        // present time and not at registration.
        if (kind != Anchor::none) {
            auto anchor = world.anchor("n", {100, 500, 420, 24});
            // A null host leaves the row view alive but in no window, so there is no parent for
            // the panel.
            if (kind == Anchor::outsideAnyWindow) anchor->host = nullptr;
            presenter.registerAnchor("n", anchor);
            // Clearing the world's anchors after registration releases the row view, so the
            // presenter must find it gone.
            if (kind == Anchor::released) world.anchors.clear();
        }
        // No anchor is passed here, so the presenter has to use the one registered under "n".
        presenter.present(rows(2), "n", "", {}, nullptr, 600, false);
        const bool opens = kind == Anchor::registered;
        EXPECT_EQ(presenter.panel() && presenter.panel()->isVisible(), opens) << name;
        EXPECT_EQ(presenter.activeNodeID().has_value(), opens) << name;
        EXPECT_EQ(world.content.made.size(), opens ? 1u : 0u) << name;
    }
}

// A second present for the same id and anchor leaves the made count at 1, while another row's
// present builds new content in the same panel.
TEST(CustomSubmenuPresenter, OnePanelIsReusedAndTheSameSubmenuIsNotRebuilt) {
    SubmenuWorld world;
    CustomSubmenuPresenter presenter(world.environment());
    auto a = world.anchor("a", {100, 500, 420, 24});
    auto b = world.anchor("b", {100, 476, 420, 24});
    presenter.present(rows(1), "a", "", {}, a, 600, false);
    PanelWindow* panel = presenter.panel();
    const std::size_t windowsOpen = world.windows.windowCount();
    presenter.present(rows(1), "a", "", {}, a, 600, false);
    EXPECT_EQ(world.content.made.size(), 1u);
    // Another row moves the same panel, with new content.
    presenter.present(rows(3), "b", "", {}, b, 600, false);
    EXPECT_EQ(world.content.made.size(), 2u);
    EXPECT_EQ(presenter.panel(), panel);
    EXPECT_EQ(presenter.activeNodeID(), "b");
    // Three rows at 24 each give 72, plus the 8 of vertical padding above and below.
    EXPECT_EQ(panel->frame().height, 16 + 72);
    presenter.dismiss();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(presenter.activeNodeID());
    EXPECT_FALSE(presenter.activeSide());
    // Dismissing detaches the panel from its parent and drops its content but keeps the panel, so
    // the next present can show it again.
    EXPECT_EQ(panel->parentWindow(), nullptr);
    EXPECT_EQ(presenter.content(), nullptr);
    presenter.present(rows(1), "a", "", {}, a, 600, false);
    EXPECT_EQ(presenter.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    // The submenu's column made its own presenter again, which has made no panel yet: nothing piles up.
    EXPECT_EQ(world.windows.windowCount(), windowsOpen);
}

// Each frame is centred on the row, and arrow is the distance from the panel's top edge down to
// the row's centre. In the first case the centre 512 minus half of 88 gives y 468, the top is 556,
// and 556 − 512 = 44; x 519 is the row's right edge 520 less 1.
TEST(CustomSubmenuPresenter, ThePanelIsPlacedBesideItsRowAndSizedToItsColumn) {
    struct Case {
        const char* name;
        ScreenRect anchor;
        int rowCount;
        double maxHeight;
        ScreenRect frame;
        CustomSubmenuSide side;
        double arrow;
    };
    // Near the top, the row's centre is 865 and the panel's top is held at 871, 4 inside the work
    // area, so y = 871 − 88 = 783 and arrow = 871 − 865 = 6. On the left, x 229 = 600 − 372 + 1.
    // With 100 rows and a limit of 2000, the height 859 is the work area's 875 less 16, with the
    // top again at 871, so arrow is 871 − 512 = 359.
    const std::vector<Case> cases = {
        {"on the right, centred on the row",
         {100, 500, 420, 24},
         3,
         600,
         {519, 468, 372, 88},
         CustomSubmenuSide::right,
         44},
        {"200 to the right and 600 to the left: on the left",
         {600, 500, 640, 24},
         3,
         600,
         {229, 468, 372, 88},
         CustomSubmenuSide::left,
         44},
        {"near the top: 4 below the work area, the arrow still at the row",
         {100, 860, 420, 10},
         3,
         600,
         {519, 783, 372, 88},
         CustomSubmenuSide::right,
         6},
        {"one short row is 44 high",
         {100, 500, 420, 24},
         0,
         600,
         {519, 490, 372, 44},
         CustomSubmenuSide::right,
         22},
        {"the column keeps 16 below the work area's height",
         {100, 500, 420, 24},
         100,
         2000,
         {519, 12, 372, 859},
         CustomSubmenuSide::right,
         359},
        {"and never exceeds the column's own limit",
         {100, 500, 420, 24},
         100,
         300,
         {519, 362, 372, 300},
         CustomSubmenuSide::right,
         150},
    };
    for (const auto& c : cases) {
        SubmenuWorld world;
        CustomSubmenuPresenter presenter(world.environment());
        presenter.present(rows(c.rowCount), "n", "", {}, world.anchor("n", c.anchor), c.maxHeight, false);
        const ScreenRect frame = presenter.panel()->frame();
        EXPECT_EQ(frame, c.frame) << c.name << ": " << frame.x << "," << frame.y << " " << frame.height;
        EXPECT_EQ(presenter.activeSide(), c.side) << c.name;
        EXPECT_DOUBLE_EQ(world.content.made.back().placement.arrowCenterY, c.arrow) << c.name;
        // The column is 360 wide inside a panel 12 wider, at 372.
        EXPECT_EQ(world.content.made.back().config.width, 360) << c.name;
        EXPECT_EQ(world.content.made.back().config.verticalPadding, 8) << c.name;
    }
    // Without any screen, against 372 × the limit at the origin.
    SubmenuWorld bare;
    bare.screens.setScreens({});
    // With no screens, x falls at −4, as in the geometry test's case with no screen.
    CustomSubmenuPresenter presenter(bare.environment());
    presenter.present(rows(3), "n", "", {}, bare.anchor("n", {100, 500, 420, 24}), 600, false);
    EXPECT_EQ(presenter.panel()->frame(), (ScreenRect{-4, 468, 372, 88}));
}

// The last argument of present decides focus: true gives the keyboard to the panel and selects the
// column's first row, while false shows the panel without focus.
TEST(CustomSubmenuPresenter, NestedPanelsAreChildrenAndTheKeyboardFollowsTheWayTheyOpened) {
    SubmenuWorld world;
    CustomSubmenuPresenter presenter(world.environment());
    auto a = world.anchor("a", {100, 500, 420, 24});
    presenter.present({row("x"), row("y")}, "a", "", {}, a, 600, true);
    auto* first = static_cast<SimPanelWindow*>(presenter.panel());
    EXPECT_EQ(first->parentWindow(), world.root.get());
    EXPECT_TRUE(first->tookFocusLastShow());
    world.windows.setKeyWindow(first->windowId());
    // Opened by keyboard, the submenu's column selects its first row.
    CustomMenuColumnModel* column = SubmenuWorld::columnIn(presenter);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->keyboardFocusedNodeID(), "x");

    // Its own row opens the second level as the first panel's child; by the pointer it takes no focus.
    column->registerAnchor(column->nodes()[1], world.anchor("y", {520, 480, 360, 24}, first));
    // A null anchor makes the column's presenter use the anchor just registered for "y".
    column->submenuPresenter().present({row("deep")}, "y", "", {}, nullptr, 600, false);
    auto* second = static_cast<SimPanelWindow*>(column->submenuPresenter().panel());
    EXPECT_EQ(second->parentWindow(), first);
    EXPECT_FALSE(second->tookFocusLastShow());
    // Inside at every depth: the chain of the deepest panel reaches the root window.
    const auto chain = world.windows.windowChain(second->windowId());
    EXPECT_NE(std::find(chain.begin(), chain.end(), world.root->windowId()), chain.end());

    // Closing the first level closes the second with it, and the keyboard goes back to the root.
    const int rootShows = static_cast<SimPanelWindow*>(world.root.get())->showCount();
    // Dismissing the first level takes the nested presenter's panel with it, and the root is shown
    // once more with focus.
    presenter.dismiss();
    EXPECT_FALSE(first->isVisible());
    // The second panel went with the first panel's column.
    EXPECT_EQ(world.windows.visibleWindows(),
              std::vector<SimPanelWindow*>{static_cast<SimPanelWindow*>(world.root.get())});
    EXPECT_EQ(static_cast<SimPanelWindow*>(world.root.get())->showCount(), rootShows + 1);
    EXPECT_TRUE(static_cast<SimPanelWindow*>(world.root.get())->tookFocusLastShow());
}

// The root is shown again with focus exactly when the keyboard sits in this presenter's panel or
// in a deeper one. Moving to another row counts like a dismissal, and a root that already holds
// the keyboard is not shown again.
TEST(CustomSubmenuPresenter, APanelThatHoldsTheKeyboardHandsItBackBeforeItGoesOrMoves) {
    enum class Key { panel, deeperPanel, elsewhere };
    enum class Then { dismiss, presentAnotherRow };
    const std::vector<std::tuple<const char*, Key, Then, bool>> cases = {
        {"dismissed while it has the keyboard", Key::panel, Then::dismiss, true},
        {"dismissed while a deeper panel has it", Key::deeperPanel, Then::dismiss, true},
        {"moved to another row while it has the keyboard", Key::panel, Then::presentAnotherRow, true},
        {"moved while a deeper panel has it", Key::deeperPanel, Then::presentAnotherRow, true},
        {"the keyboard is with the root already", Key::elsewhere, Then::dismiss, false},
    };
    for (const auto& [name, key, then, handedBack] : cases) {
        SubmenuWorld world;
        CustomSubmenuPresenter presenter(world.environment());
        auto a = world.anchor("a", {100, 500, 420, 24});
        presenter.present({row("x"), row("y")}, "a", "", {}, a, 600, true);
        auto* first = presenter.panel();
        CustomMenuColumnModel* column = SubmenuWorld::columnIn(presenter);
        // The second level opens with focus, so the keyboard can be set on either panel before
        // each action.
        column->submenuPresenter().present({row("deep")}, "y", "", {},
                                           world.anchor("y", {520, 480, 360, 24}, first), 600, true);
        if (key == Key::panel) world.windows.setKeyWindow(first->windowId());
        if (key == Key::deeperPanel)
            world.windows.setKeyWindow(column->submenuPresenter().panel()->windowId());
        if (key == Key::elsewhere) world.windows.setKeyWindow(world.root->windowId());
        auto* root = static_cast<SimPanelWindow*>(world.root.get());
        const int rootShows = root->showCount();
        if (then == Then::dismiss)
            presenter.dismiss();
        else
            presenter.present({row("z")}, "b", "", {}, world.anchor("b", {100, 476, 420, 24}), 600, false);
        // An increase of exactly one show is the hand-back; with no hand-back the count stays
        // where it was.
        EXPECT_EQ(root->showCount(), rootShows + (handedBack ? 1 : 0)) << name;
        if (handedBack) {
            EXPECT_TRUE(root->tookFocusLastShow()) << name;
        }
    }
}

}  // namespace
}  // namespace corvane
