// A column's decisions without widgets: the keyboard selection, what a click does, a submenu's rows,
// the lights, and the height estimates and texts a column is drawn with.
#include <gtest/gtest.h>

#include "custommenu/custom_menu_column.h"
#include "custommenu/custom_menu_layout.h"
#include "submenu_fixture.h"

namespace corvane {
namespace {

CustomMenuNode columnRow(const std::string& id, bool enabled = true) {
    CustomMenuNode node;
    node.id = id;
    node.title = id;
    node.isEnabled = enabled;
    return node;
}

CustomMenuNode separator(const std::string& id) {
    CustomMenuNode node = columnRow(id);
    node.isSeparator = true;
    return node;
}

CustomMenuNode withPresentation(CustomMenuNode node, CustomMenuNodePresentation presentation) {
    node.presentation = std::move(presentation);
    return node;
}

CustomMenuCommandPtr commandTitled(const std::string& title) {
    auto item = MenuItem::make(title, MenuAction::openGeneralSettings);
    return CustomMenuCommand::make(*item);
}

// A root column whose rows are 24 high from the top of the screen's work area down, each with its anchor.
struct Column {
    // Supplies the environment the model is built with, the anchors registered below, the loop
    // whose time the aim tests advance, and content.made, the list of configs each new submenu
    // panel was given.
    testing::SubmenuWorld world;
    // Titles of the commands the model ran, in order; the perform callback in the config appends
    // each command's title here.
    std::vector<std::string> performed;
    std::unique_ptr<CustomMenuColumnModel> model;
    // Points into model, so it is valid only while model lives; tests read the open submenu's node
    // id and side through it.
    CustomSubmenuPresenter* presenter = nullptr;

    // x is the left edge of every row's anchor; the aim test passes 1000 so that A's submenu is
    // expected on the left instead of the right.
    explicit Column(std::vector<CustomMenuNode> nodes, std::string query = {}, bool keyboard = false,
                    double x = 100) {
        // The perform callback captures this, so the titles land in this object's performed list;
        // the width 420 is the same as the anchors' width below.
        model = std::make_unique<CustomMenuColumnModel>(
            CustomMenuColumnModel::Config{
                std::move(nodes), std::move(query), 420, 600, 0, 6, keyboard,
                [this](CustomMenuCommandPtr c) { performed.push_back(c->title()); }},
            world.environment());
        presenter = &model->submenuPresenter();
        // Rows are stacked downward from y 800: the first row's anchor sits at 776, the second at
        // 752, each 420 wide and 24 high.
        double top = 800;
        // Iterates the model's nodes rather than the argument, which was moved into the config;
        // separators and disabled rows get anchors too.
        for (const auto& node : model->nodes()) {
            top -= 24;
            model->registerAnchor(node, world.anchor(node.id, {x, top, 420, 24}));
        }
    }
    // What the last submenu panel was given.
    const CustomMenuColumnConfig& lastSubmenu() const { return world.content.made.back().config; }
    // Tests read tookFocusLastShow and isVisible from the panel, which are members of the sim
    // window type it is cast to.
    SimPanelWindow* panel() const { return static_cast<SimPanelWindow*>(presenter->panel()); }
    // Enters the row at index in model->nodes() with its registered anchor; inside = false sends
    // the pointer leaving that row instead.
    void hover(std::size_t index, bool inside = true) {
        const auto& node = model->nodes()[index];
        model->handleRowHover(node, inside, world.anchors[node.id]);
    }
};

TEST(CustomMenuColumn, ArrowKeysMoveTheSelectionOverEnabledRowsWithoutWrapping) {
    using D = CustomMenuMoveDirection;
    struct Case {
        const char* name;
        std::vector<D> keys;
        std::optional<std::string> selected;
    };
    // The column below is a, separator s, disabled b, c, d: only a, c and d can be selected, so a
    // second Down goes from a straight to c.
    const std::vector<Case> cases = {
        {"Down first selects the first", {D::down}, "a"},
        {"Up first selects the last", {D::up}, "d"},
        {"Down skips separators and disabled rows", {D::down, D::down}, "c"},
        {"Down stays on the last", {D::up, D::down}, "d"},
        {"Up stays on the first", {D::down, D::up}, "a"},
        {"Left does nothing", {D::down, D::left}, "a"},
        {"Right on a row without submenu does nothing", {D::down, D::right}, "a"},
    };
    // Every case builds a fresh column, so no selection carries over, and no case opens a submenu
    // by moving alone.
    for (const auto& c : cases) {
        Column col({columnRow("a"), separator("s"), columnRow("b", false), columnRow("c"), columnRow("d")});
        for (D key : c.keys) col.model->handleMoveCommand(key);
        EXPECT_EQ(col.model->keyboardFocusedNodeID(), c.selected) << c.name;
        EXPECT_TRUE(col.model->keyboardNavigationActive()) << c.name;
        EXPECT_FALSE(col.presenter->activeNodeID()) << c.name;
    }
    // A column with nothing to select: no selection and no keyboard mode.
    Column empty({separator("s"), columnRow("off", false)});
    // Neither row can be selected, so Down finds no target and keyboard mode must stay off along
    // with the selection.
    empty.model->handleMoveCommand(D::down);
    EXPECT_FALSE(empty.model->keyboardNavigationActive());
    EXPECT_FALSE(empty.model->keyboardFocusedNodeID());
}

TEST(CustomMenuColumn, RightOpensTheSelectedSubmenuByKeyboardAndUpOrDownClosesIt) {
    CustomMenuNode parent = columnRow("parent");
    // A submenu from a children provider, not a fixed child list, is opened by Right just the
    // same.
    parent.childrenProvider = [] { return std::vector<CustomMenuNode>{columnRow("child")}; };
    Column col({columnRow("a"), parent});
    // Two Downs select a, then parent; Right then opens the submenu of the selected row.
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.model->handleMoveCommand(CustomMenuMoveDirection::right);
    EXPECT_EQ(col.presenter->activeNodeID(), "parent");
    // Opened by keyboard, the submenu gets initial keyboard focus and its panel takes focus,
    // unlike a submenu opened by a click.
    EXPECT_TRUE(col.lastSubmenu().initialKeyboardFocus);
    EXPECT_TRUE(col.panel()->tookFocusLastShow());
    EXPECT_EQ(col.model->openSubmenuID(), "parent");
    ASSERT_EQ(col.lastSubmenu().nodes.size(), 1u);
    // Up moves the selection back to a, which also closes the open submenu and clears the open id.
    col.model->handleMoveCommand(CustomMenuMoveDirection::up);
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_FALSE(col.model->openSubmenuID());
}

TEST(CustomMenuColumn, AReplacedRowShowsItsNewChildrenInItsOpenSubmenuAndOpensNothingElse) {
    CustomMenuNode waiting = columnRow("w");
    waiting.children = {columnRow("Translating")};
    Column col({columnRow("a"), waiting});
    // Entering w opens its submenu showing the single child "Translating".
    col.hover(1);
    ASSERT_EQ(col.presenter->activeNodeID(), "w");
    // Number of submenu panels made so far, the base for counting whether a replacement rebuilds
    // one.
    const std::size_t made = col.world.content.made.size();

    CustomMenuNode answered = waiting;
    answered.children = {columnRow("Hello"), columnRow("there")};
    // Same id, new children: the open submenu is rebuilt once, with both new rows, and stays
    // visible on the same node.
    col.model->replaceNode(answered);
    EXPECT_EQ(col.presenter->activeNodeID(), "w");
    EXPECT_TRUE(col.panel()->isVisible());
    ASSERT_EQ(col.world.content.made.size(), made + 1);
    ASSERT_EQ(col.lastSubmenu().nodes.size(), 2u);
    EXPECT_EQ(col.lastSubmenu().nodes.front().title, "Hello");
    EXPECT_EQ(col.model->nodes()[1].children.size(), 2u);  // a later opening shows them too

    // A row whose submenu is closed, or one the column does not show, opens nothing.
    col.model->closeSubmenus();
    // With the submenu closed, the replacement is still stored (w's children go back to
    // "Translating") but no panel is made.
    col.model->replaceNode(waiting);
    CustomMenuNode stranger = columnRow("elsewhere");
    stranger.children = {columnRow("x")};
    // An id the column does not hold is ignored: no row is added and nothing opens.
    col.model->replaceNode(stranger);
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_EQ(col.world.content.made.size(), made + 1);
    EXPECT_EQ(col.model->nodes().size(), 2u);
    EXPECT_EQ(col.model->nodes()[1].children.front().title, "Translating");
}

TEST(CustomMenuColumn, AClickRunsThePrimaryCommandOrTheLeafCommandOrOpensTheSubmenu) {
    struct Case {
        const char* name;
        bool primary, command, submenu;
        std::vector<std::string> performed;
        bool opens;
    };
    // The order of precedence: a primary command runs even if there is a submenu, a command alone
    // runs, and a submenu opens only when there is no primary command.
    const std::vector<Case> cases = {
        {"primary command wins over a submenu", true, true, true, {"primary"}, false},
        {"a leaf runs its command", false, true, false, {"command"}, false},
        {"command and submenu without primary opens the submenu", false, true, true, {}, true},
        {"a submenu alone opens", false, false, true, {}, true},
        {"nothing to do", false, false, false, {}, false},
    };
    for (const auto& c : cases) {
        CustomMenuNode node = columnRow("n");
        if (c.primary) node.primaryCommand = commandTitled("primary");
        if (c.command) node.command = commandTitled("command");
        if (c.submenu) node.children = {columnRow("child")};
        Column col({node});
        // activateRow is what a click on the row does; the performed titles show which command
        // ran.
        col.model->activateRow(col.model->nodes()[0]);
        EXPECT_EQ(col.performed, c.performed) << c.name;
        EXPECT_EQ(col.presenter->activeNodeID().has_value(), c.opens) << c.name;
        // A submenu opened by a click gets no keyboard focus and its panel does not take focus.
        if (c.opens) {
            EXPECT_FALSE(col.lastSubmenu().initialKeyboardFocus) << c.name;
            EXPECT_FALSE(col.panel()->tookFocusLastShow()) << c.name;
        }
    }
}

TEST(CustomMenuColumn, ASubmenuIsFilteredOnlyWhenItsParentDidNotMatch) {
    int asked = 0;
    CustomMenuNode clip = columnRow("Invoice for March");
    // Counts how often the submenu's rows are asked for.
    clip.childrenProvider = [&asked] {
        ++asked;
        return std::vector<CustomMenuNode>{columnRow("Paste"), separator("s1"), columnRow("march notes"),
                                           separator("s2"), columnRow("Delete")};
    };
    // The query "  invoice " matches the parent title "Invoice for March" despite its blanks and
    // case, so all five children come back unfiltered, separators included.
    Column parentMatched({clip}, "  invoice ");
    EXPECT_EQ(parentMatched.model->submenuChildren(clip).size(), 5u);
    // "notes" misses the parent, so the children are filtered: only "march notes" is left and both
    // separators are dropped.
    Column childMatched({clip}, "notes");
    const auto only = childMatched.model->submenuChildren(clip);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].title, "march notes");
    // The provider is asked at every opening.
    EXPECT_EQ(asked, 2);
}

TEST(CustomMenuColumn, LightsAndTheCloseNotification) {
    CustomMenuNode parent = columnRow("p");
    parent.children = {columnRow("child")};
    Column col({columnRow("a"), parent, columnRow("c")});
    // Down starts keyboard mode on a and lights it.
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    EXPECT_TRUE(col.model->isHighlighted("a"));
    // The pointer entering a row ends keyboard mode: one light, the hovered row's.
    col.hover(2);
    EXPECT_FALSE(col.model->keyboardNavigationActive());
    EXPECT_FALSE(col.model->isHighlighted("a"));
    EXPECT_TRUE(col.model->isHighlighted("c"));
    // A click on p opens its submenu and moves the light there.
    col.model->activateRow(col.model->nodes()[1]);
    EXPECT_TRUE(col.model->isHighlighted("p"));
    // Down returns to keyboard mode; hovering p afterwards leaves its submenu open.
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.hover(1);
    EXPECT_EQ(col.presenter->activeNodeID(), "p");
    // Closing submenus clears hover and the open submenu, and keeps the keyboard selection.
    const auto selection = col.model->keyboardFocusedNodeID();
    col.model->closeSubmenus();
    EXPECT_FALSE(col.model->openSubmenuID());
    EXPECT_FALSE(col.model->hoveredNodeID());
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_EQ(col.model->keyboardFocusedNodeID(), selection);
    // Leaving a row that is not the hovered one changes nothing.
    col.hover(0);
    col.hover(2, false);
    EXPECT_EQ(col.model->hoveredNodeID(), "a");
}

TEST(CustomMenuColumn, AColumnOpenedByKeyboardSelectsItsFirstRow) {
    // The keyboard flag in the config makes appear() select the first selectable row, skipping the
    // separator and the disabled row.
    Column keyboard({separator("s"), columnRow("off", false), columnRow("first"), columnRow("second")}, "",
                    true);
    keyboard.model->appear();
    EXPECT_EQ(keyboard.model->keyboardFocusedNodeID(), "first");
    EXPECT_TRUE(keyboard.model->isHighlighted("first"));
    // Opened by the pointer, the column selects nothing when it appears.
    Column pointer({columnRow("first")});
    pointer.model->appear();
    EXPECT_FALSE(pointer.model->keyboardFocusedNodeID());
}

// Rows A (with a submenu of three rows) and B just below it; A's submenu opened by the pointer lies on
// the right from x 519 and y 468 to 556 (its arrow at A), or on the left up to x 1001 for rows near the
// right edge.
struct AimCase {
    // previous and current are two pointer samples fed through recordPointerMove; waits says
    // whether the model treats the path as heading for A's open submenu and delays the switch to
    // B.
    const char* name;
    bool leftSide;
    ScreenPoint previous, current;
    bool waits;
};

TEST(CustomMenuColumn, MenuAimDelaysTheSwitchOnlyWhileThePointerHeadsForTheOpenSubmenu) {
    // The samples' line is extended to the submenu's side at x 519. From (400, 490) through (410,
    // 486) it falls 0.4 per unit and reaches y 442.4, 25.6 below the panel's bottom at 468: no
    // wait. From (400, 489.5) it falls 0.35 and reaches about 447.9, 20.2 below: a wait. So the
    // allowed margin lies between these two distances.
    const std::vector<AimCase> cases = {
        {"right and slightly down towards the panel", false, {400, 489}, {410, 487}, true},
        {"left, away from a panel on the right", false, {410, 487}, {400, 487}, false},
        {"straight down: no more than 0.15 across", false, {400, 489}, {400.1, 480}, false},
        {"a path meeting the side 25.6 below the panel", false, {400, 490}, {410, 486}, false},
        {"a path meeting the side 20.2 below the panel", false, {400, 489.5}, {410, 486}, true},
        {"a path meeting the side far above the panel", false, {400, 470}, {401, 480}, false},
        {"a panel on the left: moving left towards it", true, {1200, 489}, {1190, 487}, true},
        {"a panel on the left: moving right, away from it", true, {1190, 487}, {1200, 487}, false},
    };
    for (const auto& c : cases) {
        CustomMenuNode a = columnRow("A");
        a.children = {columnRow("a1"), columnRow("a2"), columnRow("a3")};
        CustomMenuNode b = columnRow("B");
        b.children = {columnRow("b1")};
        Column col({a, b}, "", false, c.leftSide ? 1000 : 100);
        // The rows lie at y 776 (A) and 752 (B); for the aim they are moved next to each other at 500.
        col.world.anchors["A"]->rect.y = 500;
        col.world.anchors["B"]->rect.y = 476;
        // Entering A opens its submenu at once; with the rows at x 1000 the side is expected to be
        // left.
        col.hover(0);
        ASSERT_EQ(col.presenter->activeNodeID(), "A") << c.name;
        EXPECT_EQ(col.presenter->activeSide(),
                  c.leftSide ? CustomSubmenuSide::left : CustomSubmenuSide::right)
            << c.name;
        // Leaves A before the pointer samples, so the entry onto B is the step that may be
        // delayed.
        col.hover(0, false);
        col.model->recordPointerMove(c.previous);
        col.model->recordPointerMove(c.current);
        EXPECT_EQ(col.model->isAimingAtOpenSubmenu(), c.waits) << c.name;
        // Entering B lights it at once; only the submenu switch is held back while aiming.
        col.hover(1);
        // B lights at once either way.
        EXPECT_TRUE(col.model->isHighlighted("B")) << c.name;
        if (!c.waits) {
            EXPECT_EQ(col.presenter->activeNodeID(), "B") << c.name;
            continue;
        }
        EXPECT_EQ(col.presenter->activeNodeID(), "A") << c.name;
        EXPECT_EQ(col.model->pendingHoverNodeID(), "B") << c.name;
        // At 0.33 the switch has not run; by 0.34 it has, and B's submenu is open with nothing
        // left pending.
        col.world.loop.advance(0.33);
        EXPECT_EQ(col.presenter->activeNodeID(), "A") << c.name;
        col.world.loop.advance(0.01);
        EXPECT_EQ(col.presenter->activeNodeID(), "B") << c.name;
        EXPECT_EQ(col.model->openSubmenuID(), "B") << c.name;
        EXPECT_FALSE(col.model->pendingHoverNodeID()) << c.name;
    }
}

TEST(CustomMenuColumn, APendingSwitchEndsWithoutSwitchingWhenThePointerMovesOn) {
    // Each value is one way a pending switch must end without it ever running.
    enum class Then { leaveB, backOntoA, click, arrowKey, closeNotification, disappear };
    const std::vector<std::pair<const char*, Then>> cases = {
        {"leaving B within the wait", Then::leaveB},
        {"coming back onto A", Then::backOntoA},
        {"a click on a row", Then::click},
        {"an arrow key", Then::arrowKey},
        {"the close notification", Then::closeNotification},
        {"the column going away", Then::disappear},
    };
    for (const auto& [name, then] : cases) {
        CustomMenuNode a = columnRow("A");
        a.children = {columnRow("a1"), columnRow("a2"), columnRow("a3")};
        CustomMenuNode leaf = columnRow("B");
        leaf.command = commandTitled("B");
        Column col({a, leaf, columnRow("C")});
        // Only A is moved to y 500, which puts its submenu within reach of the same samples as the
        // first aim case.
        col.world.anchors["A"]->rect.y = 500;
        col.hover(0);
        // The same samples as the first aim case, so the entry onto B is held as pending.
        col.model->recordPointerMove({400, 489});
        col.model->recordPointerMove({410, 487});
        col.hover(1);
        ASSERT_EQ(col.model->pendingHoverNodeID(), "B") << name;
        switch (then) {
            case Then::leaveB:
                col.hover(1, false);
                break;
            case Then::backOntoA:
                col.hover(0);
                break;
            case Then::click:
                col.model->activateRow(col.model->nodes()[2]);
                break;
            case Then::arrowKey:
                // Left cancels the pending switch even though, on its own, it moves nothing.
                col.model->handleMoveCommand(CustomMenuMoveDirection::left);
                break;
            case Then::closeNotification:
                col.model->closeSubmenus();
                break;
            case Then::disappear:
                col.model->disappear();
                break;
        }
        EXPECT_FALSE(col.model->pendingHoverNodeID()) << name;
        const auto openBefore = col.presenter->activeNodeID();
        // Advances well past the 0.34 delay; a switch that was not cancelled would run here.
        col.world.loop.advance(1);
        // Nothing runs late: the submenu shown is the one left by the step itself.
        EXPECT_EQ(col.presenter->activeNodeID(), openBefore) << name;
        // Leaving B or coming back onto A keeps A's submenu, since no switch runs.
        if (then == Then::leaveB || then == Then::backOntoA) {
            EXPECT_EQ(col.presenter->activeNodeID(), "A") << name;
        }
    }
}

// With no submenu open there is nothing to aim at, so entries take effect without a timer.
TEST(CustomMenuColumn, WithNothingOpenAnEntrySwitchesAtOnce) {
    CustomMenuNode a = columnRow("A");
    a.children = {columnRow("a1")};
    Column col({a, columnRow("plain"), columnRow("other")});
    // Onto a row without submenu: only the light changes.
    col.hover(1);
    EXPECT_TRUE(col.model->isHighlighted("plain"));
    EXPECT_FALSE(col.presenter->activeNodeID());
    // A row with a submenu opens it before the entry has been handled, with no timer left behind.
    col.hover(0);
    EXPECT_EQ(col.presenter->activeNodeID(), "A");
    EXPECT_FALSE(col.model->pendingHoverNodeID());
    // Then onto a row without submenu, not aiming: the submenu closes at once.
    col.hover(0, false);
    col.hover(2);
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_FALSE(col.model->openSubmenuID());
    // A switch whose row is no longer hovered when it runs does nothing.
    col.model->scheduleHoverSwitch(col.model->nodes()[0], col.world.anchors["A"], 0.34);
    col.world.loop.advance(0.5);
    EXPECT_FALSE(col.presenter->activeNodeID());
}

TEST(CustomMenuColumn, PointerPositionsAndPreviewHover) {
    CustomMenuNode a = columnRow("A");
    a.children = {columnRow("a1")};
    Column col({a, withPresentation(columnRow("card"), CustomMenuNodePresentation::multilinePreview())});
    // A repeated equal position does not shift the history, so after two {1, 1} samples there is
    // still no previous position.
    col.model->recordPointerMove({1, 1});
    col.model->recordPointerMove({1, 1});
    EXPECT_FALSE(col.model->previousPointerPosition());
    // A new position moves the old current one into previous.
    col.model->recordPointerMove({2, 3});
    EXPECT_EQ(col.model->previousPointerPosition(), (ScreenPoint{1, 1}));
    EXPECT_EQ(col.model->currentPointerPosition(), (ScreenPoint{2, 3}));
    col.hover(0);
    // Hovering the preview card lights it but leaves A's submenu open; leaving the card clears the
    // hovered row.
    col.model->handlePreviewHover(true, col.model->nodes()[1]);
    EXPECT_TRUE(col.model->isHighlighted("card"));
    EXPECT_EQ(col.presenter->activeNodeID(), "A");
    col.model->handlePreviewHover(false, col.model->nodes()[1]);
    EXPECT_FALSE(col.model->hoveredNodeID());
}

// Fixed metrics: 16 per line, 7 per character, lines wrap at the width.
struct FixedMeasurer : CustomMenuTextMeasurer {
    // Line count of the last measurement, read by the 100 KB check at the end of the height
    // estimates.
    mutable int measuredLines = 0;
    // Splits the text at newlines; each piece counts ceil(length / perLine) lines, at least 1,
    // with perLine = width / 7 and never below 1. It stops once maxLines is reached and returns 16
    // per line: at width 360, 51 characters per line, so 102,400 x's would be 2,008 lines, cut to
    // 18.
    double plainTextHeight(std::string_view text, double, double width, int maxLines) const override {
        const int perLine = std::max(1, int(width / 7));
        int lines = 0;
        std::size_t start = 0;
        // <= lets a text ending in a newline count one more empty line.
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            const std::size_t length = (end == std::string_view::npos ? text.size() : end) - start;
            lines += std::max<int>(1, int((length + perLine - 1) / perLine));
            if (lines >= maxLines || end == std::string_view::npos) break;
            start = end + 1;
        }
        measuredLines = std::min(lines, maxLines);
        return 16.0 * measuredLines;
    }
    // Rich text is measured as its plain text at size 13.
    double richTextHeight(const RichText& text, double width, int maxLines) const override {
        return plainTextHeight(text.plainText(), 13, width, maxLines);
    }
    double lineHeight(double) const override { return 15.2; }
};

TEST(CustomMenuColumn, HeightEstimates) {
    using P = CustomMenuNodePresentation;
    FixedMeasurer measurer;
    auto option = [](const std::string& id) {
        return withPresentation(columnRow(id), P::pasteOption("doc.plaintext"));
    };
    auto hint = withPresentation(columnRow("h"), P::hint());
    auto preview = [](std::string text, bool shortcut) {
        CustomMenuNode n = withPresentation(columnRow("p"), P::multilinePreview());
        n.title = std::move(text);
        if (shortcut) n.shortcut = "⌘1";
        return n;
    };
    auto image = [](int w, int h, bool bytes) {
        CustomMenuNode n = withPresentation(columnRow("i"), P::imagePreview());
        n.imagePreview = CustomMenuImagePreview{bytes ? SharedBytes(bytesFromString("png")) : SharedBytes(),
                                                w, h, nullptr};
        return n;
    };
    struct Case {
        const char* name;
        std::vector<CustomMenuNode> nodes;
        double verticalPadding, bottomPadding, maxHeight;
        double height;
    };
    const std::string longText(100 * 1024, 'x');
    // Expected heights are sums of parts in row order, e.g. 24 + 23 + 9 + 6 for an enabled row,
    // the disabled row, the separator and a bottom padding of 6. A preview adds 41 to its 16 per
    // line, so the 18-line cap gives 16 * 18 + 41 = 329.
    const std::vector<Case> cases = {
        {"rows, a disabled row and a separator",
         {columnRow("a"), columnRow("b", false), separator("s")},
         0,
         6,
         900,
         24 + 23 + 9 + 6},
        {"nothing is at least 44", {}, 0, 0, 900, 44},
        {"at most the maximum", std::vector<CustomMenuNode>(100, columnRow("r")), 8, 0, 300, 300},
        {"header, hint followed by a row, loading",
         {withPresentation(columnRow("x"), P::sectionHeader()), hint, columnRow("a"),
          withPresentation(columnRow("l"), P::loading())},
         0,
         0,
         900,
         23 + 48 + 4 + 24 + 24},
        {"a hint followed by a separator gets no space", {hint, separator("s")}, 0, 0, 900, 57},
        {"one strip for all paste options, its line before a row",
         {option("o1"), columnRow("a"), option("o2"), columnRow("b")},
         8,
         0,
         900,
         16 + 86 + 24 + 24 + 9},
        {"no line when a separator follows the last option",
         {option("o1"), separator("s")},
         8,
         0,
         900,
         16 + 86 + 9},
        {"a one-line preview", {preview("short", false)}, 0, 0, 900, 16 + 41},
        {"a preview stops at 18 lines", {preview(longText, true)}, 0, 0, 2000, 16 * 18 + 41},
        {"an image without bytes is 190", {image(100, 100, false)}, 0, 0, 900, 190},
        {"an image of zero size is 190", {image(0, 50, true)}, 0, 0, 900, 190},
        {"a wide image is at least 120", {image(1000, 10, true)}, 0, 0, 900, 161},
        {"a tall image is at most 320", {image(10, 1000, true)}, 0, 0, 900, 361},
        {"an image in between", {image(400, 200, true)}, 0, 0, 900, 200 + 41},
    };
    // Every case is measured at width 420 with the fixed measurer.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(
            customMenuColumnHeight(c.nodes, 420, c.maxHeight, c.verticalPadding, c.bottomPadding, &measurer),
            c.height)
            << c.name;
    // A 100 KB text is measured only until 18 lines are reached.
    multilinePreviewHeight(preview(longText, false), 360, &measurer);
    EXPECT_EQ(measurer.measuredLines, 18);
}

TEST(CustomMenuColumn, HintAndTitleTexts) {
    struct Case {
        const char* title;
        const char* hint;
    };
    // A short label before a colon, ASCII or fullwidth, is dropped with the blank after it:
    // "Twelve chars" (12 characters) goes, "A label of thirteen" (19) stays. A title with no colon
    // is kept whole.
    const std::vector<Case> hints = {
        {"Tip: Press Super+1 to paste", "Press Super+1 to paste"},
        {"ヒント：短い", "短い"},
        {"A label of thirteen: stays", "A label of thirteen: stays"},
        {"Twelve chars: goes", "goes"},
        {"No colon at all", "No colon at all"},
    };
    for (const auto& c : hints) EXPECT_EQ(hintDisplayText(c.title), c.hint) << c.title;
    // Ends are trimmed and every run of blanks, tabs and newlines becomes one space.
    EXPECT_EQ(collapsedTitle("  first line\n\n second\tline  "), "first line second line");
}

// A row's tool tip is the node's tool tip, else its title as written, whatever the row shows of the title
// (a cut title, a title of several lines shown on one), and only the head of a long clip.
TEST(CustomMenuColumn, ARowsToolTipIsTheNodesToolTipElseItsTitleAsWritten) {
    // A clip of 30 lines: its tool tip holds the first 20 and says that more follows.
    std::string longClip = "line 1";
    std::string longClipHead;
    for (int line = 2; line <= 30; ++line) {
        if (line == 21) longClipHead = longClip + "…";
        longClip += "\nline " + std::to_string(line);
    }
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> toolTip;
        std::string expected;
    };
    // A tool tip from the node wins over a cut title. Without one, the title is kept as written
    // except that "\r\n" becomes "\n"; inner blank runs and tabs stay.
    const Case cases[] = {
        {"the node's tool tip", "Hello wor…d", "Hello wide world", "Hello wide world"},
        {"a short title", "Settings…", std::nullopt, "Settings…"},
        {"a title longer than a row shows", "clip number 12 and many words after it, more than a row shows",
         std::nullopt, "clip number 12 and many words after it, more than a row shows"},
        {"a title with line breaks and runs of blanks", "first line\r\n\n  second\tline  ", std::nullopt,
         "first line\n\n  second\tline  "},
        {"a long clip", longClip, std::nullopt, longClipHead},
    };
    for (const auto& c : cases) {
        CustomMenuNode node = columnRow("row");
        node.title = c.title;
        node.toolTip = c.toolTip;
        EXPECT_EQ(customMenuRowToolTip(node), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace corvane
