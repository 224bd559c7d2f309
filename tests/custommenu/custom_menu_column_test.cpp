// A column's decisions without widgets: the keyboard selection, what a click does, a submenu's rows,
// the lights, and the height estimates and texts a column is drawn with.
#include <gtest/gtest.h>

#include "custommenu/custom_menu_column.h"
#include "custommenu/custom_menu_layout.h"

namespace corvane {
namespace {

CustomMenuNode row(const std::string& id, bool enabled = true) {
    CustomMenuNode node;
    node.id = id;
    node.title = id;
    node.isEnabled = enabled;
    return node;
}

CustomMenuNode separator(const std::string& id) {
    CustomMenuNode node = row(id);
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

struct Column {
    std::vector<std::string> performed;
    StandInSubmenuPresenter* presenter = nullptr;
    std::unique_ptr<CustomMenuColumnModel> model;

    explicit Column(std::vector<CustomMenuNode> nodes, std::string query = {}, bool keyboard = false) {
        auto owned = std::make_unique<StandInSubmenuPresenter>();
        presenter = owned.get();
        model = std::make_unique<CustomMenuColumnModel>(
            CustomMenuColumnModel::Config{
                std::move(nodes), std::move(query), 420, 600, 0, 6, keyboard,
                [this](CustomMenuCommandPtr c) { performed.push_back(c->title()); }},
            std::move(owned));
    }
};

TEST(CustomMenuColumn, ArrowKeysMoveTheSelectionOverEnabledRowsWithoutWrapping) {
    using D = CustomMenuMoveDirection;
    struct Case {
        const char* name;
        std::vector<D> keys;
        std::optional<std::string> selected;
    };
    const std::vector<Case> cases = {
        {"Down first selects the first", {D::down}, "a"},
        {"Up first selects the last", {D::up}, "d"},
        {"Down skips separators and disabled rows", {D::down, D::down}, "c"},
        {"Down stays on the last", {D::up, D::down}, "d"},
        {"Up stays on the first", {D::down, D::up}, "a"},
        {"Left does nothing", {D::down, D::left}, "a"},
        {"Right on a row without submenu does nothing", {D::down, D::right}, "a"},
    };
    for (const auto& c : cases) {
        Column col({row("a"), separator("s"), row("b", false), row("c"), row("d")});
        for (D key : c.keys) col.model->handleMoveCommand(key);
        EXPECT_EQ(col.model->keyboardFocusedNodeID(), c.selected) << c.name;
        EXPECT_TRUE(col.model->keyboardNavigationActive()) << c.name;
        EXPECT_FALSE(col.presenter->activeNodeID()) << c.name;
    }
    // A column with nothing to select: no selection and no keyboard mode.
    Column empty({separator("s"), row("off", false)});
    empty.model->handleMoveCommand(D::down);
    EXPECT_FALSE(empty.model->keyboardNavigationActive());
    EXPECT_FALSE(empty.model->keyboardFocusedNodeID());
}

TEST(CustomMenuColumn, RightOpensTheSelectedSubmenuByKeyboardAndUpOrDownClosesIt) {
    CustomMenuNode parent = row("parent");
    parent.childrenProvider = [] { return std::vector<CustomMenuNode>{row("child")}; };
    Column col({row("a"), parent});
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.model->handleMoveCommand(CustomMenuMoveDirection::right);
    EXPECT_EQ(col.presenter->activeNodeID(), "parent");
    EXPECT_TRUE(col.presenter->openedByKeyboard());
    EXPECT_EQ(col.model->openSubmenuID(), "parent");
    ASSERT_EQ(col.presenter->children().size(), 1u);
    col.model->handleMoveCommand(CustomMenuMoveDirection::up);
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_FALSE(col.model->openSubmenuID());
}

TEST(CustomMenuColumn, AClickRunsThePrimaryCommandOrTheLeafCommandOrOpensTheSubmenu) {
    struct Case {
        const char* name;
        bool primary, command, submenu;
        std::vector<std::string> performed;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"primary command wins over a submenu", true, true, true, {"primary"}, false},
        {"a leaf runs its command", false, true, false, {"command"}, false},
        {"command and submenu without primary opens the submenu", false, true, true, {}, true},
        {"a submenu alone opens", false, false, true, {}, true},
        {"nothing to do", false, false, false, {}, false},
    };
    for (const auto& c : cases) {
        CustomMenuNode node = row("n");
        if (c.primary) node.primaryCommand = commandTitled("primary");
        if (c.command) node.command = commandTitled("command");
        if (c.submenu) node.children = {row("child")};
        Column col({node});
        col.model->activateRow(col.model->nodes()[0]);
        EXPECT_EQ(col.performed, c.performed) << c.name;
        EXPECT_EQ(col.presenter->activeNodeID().has_value(), c.opens) << c.name;
        if (c.opens) {
            EXPECT_FALSE(col.presenter->openedByKeyboard()) << c.name;
        }
    }
}

TEST(CustomMenuColumn, ASubmenuIsFilteredOnlyWhenItsParentDidNotMatch) {
    int asked = 0;
    CustomMenuNode clip = row("Invoice for March");
    clip.childrenProvider = [&asked] {
        ++asked;
        return std::vector<CustomMenuNode>{row("Paste"), separator("s1"), row("march notes"), separator("s2"),
                                           row("Delete")};
    };
    Column parentMatched({clip}, "  invoice ");
    EXPECT_EQ(parentMatched.model->submenuChildren(clip).size(), 5u);
    Column childMatched({clip}, "notes");
    const auto only = childMatched.model->submenuChildren(clip);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].title, "march notes");
    // The provider is asked at every opening.
    EXPECT_EQ(asked, 2);
}

TEST(CustomMenuColumn, LightsAndTheCloseNotification) {
    CustomMenuNode parent = row("p");
    parent.children = {row("child")};
    Column col({row("a"), parent, row("c")});
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    EXPECT_TRUE(col.model->isHighlighted("a"));
    // The pointer entering a row ends keyboard mode: one light, the hovered row's.
    col.model->handleRowHover(col.model->nodes()[2], true);
    EXPECT_FALSE(col.model->keyboardNavigationActive());
    EXPECT_FALSE(col.model->isHighlighted("a"));
    EXPECT_TRUE(col.model->isHighlighted("c"));
    col.model->activateRow(col.model->nodes()[1]);
    EXPECT_TRUE(col.model->isHighlighted("p"));
    col.model->handleMoveCommand(CustomMenuMoveDirection::down);
    col.model->handleRowHover(col.model->nodes()[1], true);
    col.model->activateRow(col.model->nodes()[1]);
    // Closing submenus clears hover and the open submenu, and keeps the keyboard selection.
    const auto selection = col.model->keyboardFocusedNodeID();
    col.model->closeSubmenus();
    EXPECT_FALSE(col.model->openSubmenuID());
    EXPECT_FALSE(col.model->hoveredNodeID());
    EXPECT_FALSE(col.presenter->activeNodeID());
    EXPECT_EQ(col.model->keyboardFocusedNodeID(), selection);
    // Leaving a row that is not the hovered one changes nothing.
    col.model->handleRowHover(col.model->nodes()[0], true);
    col.model->handleRowHover(col.model->nodes()[2], false);
    EXPECT_EQ(col.model->hoveredNodeID(), "a");
}

TEST(CustomMenuColumn, AColumnOpenedByKeyboardSelectsItsFirstRow) {
    Column keyboard({separator("s"), row("off", false), row("first"), row("second")}, "", true);
    keyboard.model->appear();
    EXPECT_EQ(keyboard.model->keyboardFocusedNodeID(), "first");
    EXPECT_TRUE(keyboard.model->isHighlighted("first"));
    Column pointer({row("first")});
    pointer.model->appear();
    EXPECT_FALSE(pointer.model->keyboardFocusedNodeID());
}

// Fixed metrics: 16 per line, 7 per character, lines wrap at the width.
struct FixedMeasurer : CustomMenuTextMeasurer {
    mutable int measuredLines = 0;
    double plainTextHeight(std::string_view text, double, double width, int maxLines) const override {
        const int perLine = std::max(1, int(width / 7));
        int lines = 0;
        std::size_t start = 0;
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
    double richTextHeight(const RichText& text, double width, int maxLines) const override {
        return plainTextHeight(text.plainText(), 13, width, maxLines);
    }
    double lineHeight(double) const override { return 15.2; }
};

TEST(CustomMenuColumn, HeightEstimates) {
    using P = CustomMenuNodePresentation;
    FixedMeasurer measurer;
    auto option = [](const std::string& id) {
        return withPresentation(row(id), P::pasteOption("doc.plaintext"));
    };
    auto hint = withPresentation(row("h"), P::hint());
    auto preview = [](std::string text, bool shortcut) {
        CustomMenuNode n = withPresentation(row("p"), P::multilinePreview());
        n.title = std::move(text);
        if (shortcut) n.shortcut = "⌘1";
        return n;
    };
    auto image = [](int w, int h, bool bytes) {
        CustomMenuNode n = withPresentation(row("i"), P::imagePreview());
        n.imagePreview =
            CustomMenuImagePreview{bytes ? SharedBytes(bytesFromString("png")) : SharedBytes(), w, h};
        return n;
    };
    struct Case {
        const char* name;
        std::vector<CustomMenuNode> nodes;
        double verticalPadding, bottomPadding, maxHeight;
        double height;
    };
    const std::string longText(100 * 1024, 'x');
    const std::vector<Case> cases = {
        {"rows, a disabled row and a separator",
         {row("a"), row("b", false), separator("s")},
         0,
         6,
         900,
         24 + 23 + 9 + 6},
        {"nothing is at least 44", {}, 0, 0, 900, 44},
        {"at most the maximum", std::vector<CustomMenuNode>(100, row("r")), 8, 0, 300, 300},
        {"header, hint followed by a row, loading",
         {withPresentation(row("x"), P::sectionHeader()), hint, row("a"),
          withPresentation(row("l"), P::loading())},
         0,
         0,
         900,
         23 + 48 + 4 + 24 + 24},
        {"a hint followed by a separator gets no space", {hint, separator("s")}, 0, 0, 900, 57},
        {"one strip for all paste options, its line before a row",
         {option("o1"), row("a"), option("o2"), row("b")},
         8,
         0,
         900,
         16 + 80 + 24 + 24 + 9},
        {"no line when a separator follows the last option",
         {option("o1"), separator("s")},
         8,
         0,
         900,
         16 + 80 + 9},
        {"a one-line preview", {preview("short", false)}, 0, 0, 900, 16 + 41},
        {"a preview stops at 18 lines", {preview(longText, true)}, 0, 0, 2000, 16 * 18 + 41},
        {"an image without bytes is 190", {image(100, 100, false)}, 0, 0, 900, 190},
        {"an image of zero size is 190", {image(0, 50, true)}, 0, 0, 900, 190},
        {"a wide image is at least 120", {image(1000, 10, true)}, 0, 0, 900, 161},
        {"a tall image is at most 320", {image(10, 1000, true)}, 0, 0, 900, 361},
        {"an image in between", {image(400, 200, true)}, 0, 0, 900, 200 + 41},
    };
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
    const std::vector<Case> hints = {
        {"Tip: Press Super+1 to paste", "Press Super+1 to paste"},
        {"ヒント：短い", "短い"},
        {"A label of thirteen: stays", "A label of thirteen: stays"},
        {"Twelve chars: goes", "goes"},
        {"No colon at all", "No colon at all"},
    };
    for (const auto& c : hints) EXPECT_EQ(hintDisplayText(c.title), c.hint) << c.title;
    EXPECT_EQ(collapsedTitle("  first line\n\n second\tline  "), "first line second line");
}

}  // namespace
}  // namespace corvane
