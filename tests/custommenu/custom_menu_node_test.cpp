// The custom panel's rows: commands that send their native item's action again, and the matching,
// filtering, submitted-search and separator rules over node lists.
#include <gtest/gtest.h>

#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_menu_style.h"
#include "recording_target.h"

namespace corvane::testing_custommenu {
namespace {

CustomMenuNode titledRow(std::string title, std::vector<CustomMenuNode> children = {}) {
    CustomMenuNode node;
    node.id = title;
    node.title = std::move(title);
    node.children = std::move(children);
    return node;
}
CustomMenuNode plainSeparator() {
    CustomMenuNode node;
    node.id = "sep";
    node.isSeparator = true;
    return node;
}
CustomMenuNode disabled(std::string title, std::vector<CustomMenuNode> children = {}) {
    auto node = titledRow(std::move(title), std::move(children));
    node.isEnabled = false;
    return node;
}
CustomMenuNode withTip(std::string title, std::string tip) {
    auto node = titledRow(std::move(title));
    node.toolTip = std::move(tip);
    return node;
}
CustomMenuNode lazy(std::string title, int* calls) {
    auto node = titledRow(std::move(title));
    node.childrenProvider = [calls] {
        ++*calls;
        return std::vector<CustomMenuNode>{titledRow("Lazy match")};
    };
    return node;
}

std::vector<std::string> ids(const std::vector<CustomMenuNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.isSeparator ? "---" : n.id);
    return out;
}

CustomMenuCommandPtr commandFor(const std::shared_ptr<MenuActionTarget>& target, MenuAction action,
                                std::string identifier, std::weak_ptr<MenuActionTarget> fallback = {}) {
    auto item = MenuItem::make("Paste it", action);
    item->setTarget(target);
    item->setRepresentedObject(std::move(identifier));
    item->setTag(4101);
    item->setState(ControlState::mixed);
    return CustomMenuCommand::make(*item, std::move(fallback));
}

TEST(CustomMenuNode, MatchesByTitleToolTipOrEagerChildButNeverLazyChildren) {
    int calls = 0;
    struct Case {
        CustomMenuNode node;
        std::string query;
        bool matches;
    };
    const std::vector<Case> cases = {
        {titledRow("Résumé draft"), "resume", true},     // case and diacritics do not count
        {titledRow("Résumé draft"), "  DRAFT\n", true},  // the query is trimmed
        {titledRow("Résumé draft"), " \n\t", true},      // a blank query matches every node
        {titledRow("Résumé draft"), "letter", false},
        {withTip("Clip 3", "the full invoice text"), "invoice", true},
        {titledRow("Snippets", {titledRow("Greeting"), titledRow("Sign-off")}), "sign", true},
        {titledRow("Snippets", {titledRow("Greeting", {titledRow("Deep hello")})}), "deep", true},
        {lazy("Clip row", &calls), "lazy", false},
        {lazy("Clip row", &calls), "clip", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.node.matches(c.query), c.matches) << c.node.title << " / " << c.query;
    EXPECT_EQ(calls, 0);
}

TEST(CustomMenuNode, FilterKeepsWholeMatchesAndCollapsesSeparators) {
    const std::vector<CustomMenuNode> list = {
        plainSeparator(),  disabled("Header"), titledRow("Alpha apple"), plainSeparator(),
        titledRow("Beta"), plainSeparator(),   titledRow("Gamma APPLE")};
    struct Case {
        std::string query;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"apple", {"Alpha apple", "---", "Gamma APPLE"}},
        {" \n ", {"---", "Header", "Alpha apple", "---", "Beta", "---", "Gamma APPLE"}},
        {"beta", {"Beta"}},
        {"header", {"Header"}},
        {"nothing", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(filterCustomMenuNodes(c.query, list)), c.expected) << c.query;

    // A parent kept for a matching child keeps every child.
    const auto kept = filterCustomMenuNodes(
        "sign",
        std::vector<CustomMenuNode>{titledRow("Snippets", {titledRow("Greeting"), titledRow("Sign-off")})});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ids(kept[0].children), (std::vector<std::string>{"Greeting", "Sign-off"}));
}

TEST(CustomMenuNode, HasASubmenuWithChildrenOrAProvider) {
    int calls = 0;
    EXPECT_FALSE(titledRow("Leaf").hasSubmenu());
    EXPECT_TRUE(titledRow("Parent", {titledRow("Child")}).hasSubmenu());
    EXPECT_TRUE(lazy("Clip", &calls).hasSubmenu());
    EXPECT_EQ(calls, 0);
}

// A panel's list of rows is copied at every opening: copies of a row ask the one provider it was given.
TEST(CustomMenuNode, CopiesOfARowShareItsProviderAndAnEmptyFunctionIsNoProvider) {
    CustomMenuNode row = titledRow("Group");
    int made = 0;
    row.childrenProvider = [made]() mutable {
        ++made;
        return std::vector<CustomMenuNode>(static_cast<std::size_t>(made), titledRow("Child"));
    };
    const CustomMenuNode copy = row;
    EXPECT_EQ(row.childrenProvider().size(), 1u);
    EXPECT_EQ(copy.childrenProvider().size(), 2u);
    EXPECT_EQ(row.childrenProvider().size(), 3u);

    CustomMenuNode none = titledRow("Leaf");
    none.childrenProvider = CustomMenuChildrenProvider::Function();
    EXPECT_FALSE(none.childrenProvider);
    EXPECT_FALSE(none.hasSubmenu());
}

TEST(CustomMenuNode, SubmittedSearchRunsTheFirstEnabledCommandDepthFirst) {
    auto target = std::make_shared<RecordingTarget>();
    auto leafCommand = commandFor(target, MenuAction::pasteRootSnippet, "leaf");
    auto hiddenCommand = commandFor(target, MenuAction::pasteRootSnippet, "hidden");
    auto primary = commandFor(target, MenuAction::pasteRecentSnippet, "primary");

    auto leaf = titledRow("Match leaf");
    leaf.command = leafCommand;
    auto hidden = titledRow("Match hidden");
    hidden.command = hiddenCommand;
    auto otherLeaf = titledRow("Other leaf");
    otherLeaf.command = hiddenCommand;
    auto disabledParent = disabled("Match group", {hidden});
    auto parent = titledRow("Group", {plainSeparator(), disabled("Match header"), otherLeaf, leaf});
    parent.command = hiddenCommand;  // has children: its own command is not a leaf's
    EXPECT_EQ(firstCustomMenuCommand("match", {disabledParent, parent}), leafCommand);
    // Without a query every child counts, so the first enabled leaf wins.
    EXPECT_EQ(firstCustomMenuCommand("", {disabledParent, parent}), hiddenCommand);

    int calls = 0;
    auto clip = lazy("Clip", &calls);
    clip.primaryCommand = primary;
    EXPECT_EQ(firstCustomMenuCommand("clip", {plainSeparator(), clip, parent}), primary);
    EXPECT_EQ(firstCustomMenuCommand("x", {lazy("Lazy only", &calls)}), nullptr);
    EXPECT_EQ(calls, 0);
}

// Return in the search field runs the first command of the filtered list: a folder of clips or snippets
// (older clips, a smart folder, a snippet group) has no command of its own, so the search goes on into
// the rows of it that match, whether they match by title or by tool tip. A folder that matches by its own
// title runs only a row of it that matches too, and a disabled row's rows are never run.
TEST(CustomMenuNode, ASubmittedSearchRunsTheFirstMatchingRowInsideFolders) {
    auto target = std::make_shared<RecordingTarget>();
    int calls = 0;
    // A clip or snippet row as mirrored: its paste is its own command and its default, with its action
    // submenu built when opened.
    const auto entryRow = [&](std::string title, std::optional<std::string> tip = std::nullopt) {
        auto row = lazy(title, &calls);
        row.toolTip = std::move(tip);
        row.command = commandFor(target, MenuAction::pasteRecentSnippet, title);
        row.primaryCommand = row.command;
        return row;
    };
    const auto leafRow = [&](std::string title) {
        auto row = titledRow(title);
        row.command = commandFor(target, MenuAction::addFromClipboardToGroup, title);
        return row;
    };
    const auto header = disabled("Recent clips");
    const auto moreClips = titledRow(
        "More clips (3)", {entryRow("older five"), entryRow("needle seven"), entryRow("oldest eight")});
    const auto linksFolder =
        titledRow("Links (2)", {entryRow("https://a.example/one"), entryRow("https://needle.example")});
    const auto mineGroup =
        titledRow("Mine (2)", {entryRow("Greeting", "Hello there"), entryRow("Sign-off", "Kind regards"),
                               plainSeparator(), leafRow("Save clipboard to this group")});
    const auto workGroup = titledRow("Work (2)", {entryRow("Reply", "Thanks, noted"), plainSeparator(),
                                                  leafRow("Save clipboard to this group")});
    const auto homeworkGroup = titledRow("Homework (1)", {entryRow("Homework note", "due Friday")});
    struct Case {
        const char* name;
        std::string query;
        std::vector<CustomMenuNode> list;
        std::optional<std::string> runs;  // the represented object of the command run
    };
    const std::vector<Case> cases = {
        {"a match among the older clips", "needle", {header, entryRow("alpha"), moreClips}, "needle seven"},
        {"the first match of a smart folder",
         "needle",
         {header, linksFolder, moreClips},
         "https://needle.example"},
        {"a snippet of a group found by its text", "regards", {header, mineGroup}, "Sign-off"},
        {"a folder matching by its own title alone runs none of its rows",
         "work",
         {workGroup, leafRow("Workspace settings")},
         "Workspace settings"},
        {"a folder matching by its own title runs its row that matches",
         "homework",
         {workGroup, homeworkGroup},
         "Homework note"},
        {"a disabled row's matching rows are passed over",
         "needle",
         {disabled("Needles", {entryRow("needle one")}), moreClips},
         "needle seven"},
        {"a blank query runs the first row of the first folder", " ", {header, moreClips}, "older five"},
        {"nothing matches", "zebra", {header, moreClips, linksFolder, mineGroup}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto command = firstCustomMenuCommand(c.query, filterCustomMenuNodes(c.query, c.list));
        const std::optional<std::string> runs =
            command ? std::optional(std::any_cast<std::string>(command->representedObject())) : std::nullopt;
        EXPECT_EQ(runs, c.runs) << c.name;
    }
    EXPECT_EQ(calls, 0);  // action submenus are never built for a search
}

TEST(CustomMenuNode, TrimDropsSeparatorsAtTheEndsInARowAndAfterAHint) {
    auto hint = titledRow("Hint");
    hint.presentation = CustomMenuNodePresentation::hint();
    const auto trimmedIds =
        ids(trimMenuNodeSeparators({plainSeparator(), hint, plainSeparator(), titledRow("A"),
                                    plainSeparator(), plainSeparator(), titledRow("B"), plainSeparator()}));
    EXPECT_EQ(trimmedIds, (std::vector<std::string>{"Hint", "A", "---", "B"}));
    EXPECT_TRUE(trimMenuNodeSeparators({plainSeparator(), plainSeparator()}).empty());
}

TEST(CustomMenuCommand, PerformSendsTheActionWithTheItemsValues) {
    auto target = std::make_shared<RecordingTarget>();
    auto fallback = std::make_shared<RecordingTarget>();
    auto command = commandFor(target, MenuAction::pasteRecentSnippetWithMode, "C1|plainText", fallback);
    ASSERT_TRUE(command);
    command->perform();
    const ReceivedAction expected{MenuAction::pasteRecentSnippetWithMode, "Paste it", "C1|plainText", 4101,
                                  ControlState::mixed};
    EXPECT_EQ(target->received, std::vector<ReceivedAction>{expected});

    // Once the item's target is gone the default receiver gets the same action; without it, nobody.
    target.reset();
    command->perform();
    EXPECT_EQ(fallback->received, std::vector<ReceivedAction>{expected});
    fallback.reset();
    command->perform();
}

TEST(CustomMenuCommand, IsMadeOnlyForItemsWithAnAction) {
    EXPECT_EQ(CustomMenuCommand::make(*MenuItem::make("Header")), nullptr);
    EXPECT_EQ(CustomMenuCommand::make(*MenuItem::separator()), nullptr);
    auto item = MenuItem::make("Row", MenuAction::pasteRootSnippet);
    auto command = CustomMenuCommand::make(*item);
    std::weak_ptr<MenuItem> weakItem = item;
    item.reset();
    EXPECT_TRUE(weakItem.expired());  // the command does not keep the item
    EXPECT_EQ(command->title(), "Row");
}

TEST(CustomMenuStyle, ColoursResolveDarkOnlyForADarkAppearance) {
    const auto& surface = customMenuSurfaceColor();
    EXPECT_EQ(surface.name, "CorvaneCustomMenuSurface");
    EXPECT_EQ(surface.resolved(CustomMenuAppearance::dark), (CustomMenuRGBA{0.16, 0.17, 0.18, 0.98}));
    for (auto appearance : {CustomMenuAppearance::light, CustomMenuAppearance::other})
        EXPECT_EQ(surface.resolved(appearance), (CustomMenuRGBA{0.985, 0.985, 0.972, 0.98}));
    const auto& hint = customMenuHintSurfaceColor();
    EXPECT_EQ(hint.name, "CorvaneCustomMenuHintSurface");
    EXPECT_EQ(hint.resolved(CustomMenuAppearance::light), (CustomMenuRGBA{1.0, 0.97, 0.78, 0.84}));
    EXPECT_EQ(hint.resolved(CustomMenuAppearance::dark), (CustomMenuRGBA{0.3, 0.25, 0.1, 0.72}));
    EXPECT_DOUBLE_EQ(customMenuSeparatorColor().opacity, 0.46);
    // Light text on a dark window is a dark appearance; equal lightness is not.
    EXPECT_EQ(appearanceFromPalette(0.15, 0.9), CustomMenuAppearance::dark);
    EXPECT_EQ(appearanceFromPalette(0.95, 0.1), CustomMenuAppearance::light);
    EXPECT_EQ(appearanceFromPalette(0.5, 0.5), CustomMenuAppearance::light);
}

}  // namespace
}  // namespace corvane::testing_custommenu
