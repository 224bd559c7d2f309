// The search row and its result list: what the list holds for a query (order, limit, the matching
// rules), the rows it is made of, and how a search is applied to the menu without touching the rows
// above the list.
#include <gtest/gtest.h>

#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"
#include "platform/modifiers.h"
#include "status_menu_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_rows {
namespace {

// Each test here starts with search switched on in the stored settings, so the built menu carries
// the search row.
struct SearchMenu : StatusMenuFixture {
    SearchMenu() { defaults.set("menuSearchEnabled", true); }

    // Null when the builder has no field or its field is not the simulated view.
    SimMenuSearchFieldView* field() const {
        return dynamic_cast<SimMenuSearchFieldView*>(builder->menuSearchField().get());
    }
    // The dump of the rows between the search row's separator and the clip section: the result rows
    // and their closing separator.
    std::vector<std::string> results() const {
        const auto all = dump(0);
        const auto from = builder->indexAfterMenuSearchRow();
        // Returns a marker line instead of rows, so a comparison with any expected list fails
        // visibly when the menu lacks the search row.
        if (!from) return {"(no search row)"};
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(*from),
                                        all.begin() + static_cast<std::ptrdiff_t>(clipHeaderIndex()));
    }
    // Sets the query and then rebuilds the whole menu, unlike applyMenuSearch, which later tests
    // use to replace only the rows below the search row.
    void search(const std::string& query) {
        builder->setMenuSearchQuery(query);
        builder->rebuildMenu();
    }
};

// Pinned in the main history, to show that the search covers pinned clips too.
RecentClipboardEntry pinnedClip(int n, std::string text) {
    auto clip = textClip(n, std::move(text));
    clip.pinned = true;
    return clip;
}

TEST(MenuSearch, TheResultListForAQuery) {
    struct Case {
        std::string name;
        std::function<void(SearchMenu&)> setUp;
        std::string query;
        std::vector<std::string> expected;  // without the closing separator
    };
    const std::vector<Case> cases = {
        {"a blank query is no search",
         [](SearchMenu& f) { f.history = {textClip(1, "beta")}; },
         " \t\n ",
         {}},
        {"the query is trimmed",
         [](SearchMenu& f) {
             // Trimmed to bet, the query matches inside alphabet soup but not inside alpha.
             f.history = {textClip(1, "alpha"), textClip(2, "alphabet soup")};
         },
         "  bet \n",
         {"alphabet soup  {pasteRecentSnippet id=C2 tag=4101}"}},
        {"case and diacritics do not matter",
         [](SearchMenu& f) {
             // CREME reaches Crème brûlée once case and accents are folded, while cream differs in
             // its letters.
             f.history = {textClip(1, "Crème brûlée"), textClip(2, "cream")};
         },
         "CREME",
         {"Crème brûlée  {pasteRecentSnippet id=C1 tag=4101}"}},
        {"a masked card number is not found by its digits",
         [](SearchMenu& f) { f.history = {textClip(1, "4111 1111 1111 1111")}; },
         "4111",
         {}},
        {"with masking stored off it is",
         [](SearchMenu& f) {
             // Turning masking off in the stored settings makes the same digits searchable.
             f.defaults.set("sensitiveDataMaskingEnabled", false);
             f.history = {textClip(1, "4111 1111 1111 1111")};
         },
         "4111",
         {"4111 1111 1111 1111  {pasteRecentSnippet id=C1 tag=4101}"}},
        {"an image is found by its title, not its bytes",
         [](SearchMenu& f) {
             // The image clip's searchable title is Image · 37 × 21; the text clip PNG does not
             // contain the query, so only the image row appears.
             f.history = {imageClip(1, 37, 21), textClip(2, "PNG")};
         },
         "37 × 21",
         {"Image · 37 × 21  {pasteRecentSnippet id=C1 tag=4101}"}},
        {"an image's bytes are not searched",
         [](SearchMenu& f) { f.history = {imageClip(1, 37, 21)}; },
         "PNG",
         {}},
        {"a clip beyond the visible limit is still a result",
         [](SearchMenu& f) {
             // Only the eighth clip holds the needle, so the search must read the whole history
             // and not just the rows the clip section shows.
             f.history = textClips(8);
             f.history[7].text = "needle in the old clips";
         },
         "needle",
         {"needle in the old clips  {pasteRecentSnippet id=C8 tag=4101}"}},
        {"limit 5, three clips and four root snippets: groups are not visited",
         [](SearchMenu& f) {
             // Three clips and four root snippets match. With the default limit of 5, the clips
             // fill three rows and R1 and R2 fill the other two, so R3, R4 and the group snippet
             // are left out.
             f.history = {textClip(1, "beta 1"), textClip(2, "beta 2"), textClip(3, "beta 3"),
                          textClip(4, "x")};
             f.rootSnippets = {snippet(1, "R1", "beta r1"), snippet(2, "R2", "beta r2"),
                               snippet(3, "R3", "beta r3"), snippet(4, "R4", "beta r4")};
             f.groups = {SnippetGroup::make("G", {snippet(5, "G1", "beta g1")})};
         },
         "beta",
         {"beta 1  {pasteRecentSnippet id=C1 tag=4101}", "beta 2  {pasteRecentSnippet id=C2 tag=4101}",
          "beta 3  {pasteRecentSnippet id=C3 tag=4101}", "R1  {pasteRootSnippet id=S1 tag=4101}",
          "R2  {pasteRootSnippet id=S2 tag=4101}"}},
        {"group snippets fill what the clips and root snippets leave, group by group",
         [](SearchMenu& f) {
             // One clip and one root snippet match (R2's text is gamma), leaving 3 of the 5 rows:
             // A and B from G1, then C from G2, while D is cut.
             f.history = {textClip(1, "beta clip")};
             f.rootSnippets = {snippet(1, "R1", "beta r1"), snippet(2, "R2", "gamma")};
             auto g1 = SnippetGroup::make("G1", {snippet(3, "A", "beta a"), snippet(4, "B", "beta b")});
             auto g2 = SnippetGroup::make("G2", {snippet(5, "C", "beta c"), snippet(6, "D", "beta d")});
             g1.id = uuidOf(2001);
             g2.id = uuidOf(2002);
             f.groups = {g1, g2};
         },
         "beta",
         {"beta clip  {pasteRecentSnippet id=C1 tag=4101}", "R1  {pasteRootSnippet id=S1 tag=4101}",
          "A  {pasteGroupSnippet id=G1|S3 tag=4101}", "B  {pasteGroupSnippet id=G1|S4 tag=4101}",
          "C  {pasteGroupSnippet id=G2|S5 tag=4101}"}},
        {"a snippet is found by its text, not its title",
         [](SearchMenu& f) {
             // beta title matches only by its title and T only by its text, so T is the single
             // result.
             f.rootSnippets = {snippet(1, "beta title", "other"), snippet(2, "T", "a beta")};
         },
         "beta",
         {"T  {pasteRootSnippet id=S2 tag=4101}"}},
        {"pinned clips are searched with the history",
         [](SearchMenu& f) {
             f.history = {textClip(1, "one"), pinnedClip(2, "beta pinned")};
         },
         "beta",
         {"beta pinned  {pasteRecentSnippet id=C2 tag=4101}"}},
        {"nothing matches: no rows and no separator",
         [](SearchMenu& f) {
             f.history = {textClip(1, "alpha")};
             // A snippet titled beta whose text is gamma shows again that titles are not searched;
             // with no match the separator goes too.
             f.rootSnippets = {snippet(1, "beta", "gamma")};
         },
         "beta",
         {}},
    };
    // Each case gets a fresh fixture; the closing separator is added to the expectation only when
    // rows are expected, since an empty list has none.
    for (const auto& c : cases) {
        SearchMenu f;
        c.setUp(f);
        f.search(c.query);
        auto expected = c.expected;
        if (!expected.empty()) expected.push_back("---");
        EXPECT_EQ(f.results(), expected) << c.name;
    }
}

TEST(MenuSearch, TheLimitIsReadAtEachUseAndKeptInRange) {
    struct Case {
        std::optional<std::int64_t> stored;
        std::size_t rows;
    };
    // Absent and 0 both give the default of 5, -4 is raised to 1 and 99 is lowered to 20, as the
    // expected row counts show.
    for (const auto& c :
         std::vector<Case>{{std::nullopt, 5}, {0, 5}, {-4, 1}, {1, 1}, {7, 7}, {20, 20}, {99, 20}}) {
        SearchMenu f;
        // With 30 matching clips and the history limit at 50, the result limit alone decides how
        // many rows appear.
        f.defaults.set("clipboardHistoryLimit", 50);
        for (int n = 1; n <= 30; ++n) f.history.push_back(textClip(n, "match " + std::to_string(n)));
        if (c.stored) f.defaults.set("menuSearchResultLimit", *c.stored);
        f.search("match");
        // One extra line for the closing separator; -99 labels the absent case in a failure
        // message.
        EXPECT_EQ(f.results().size(), c.rows + 1) << c.stored.value_or(-99);
    }
}

TEST(MenuSearch, PlainResultRowsCarryWhatTheSectionRowsCarryButNoShortcut) {
    SearchMenu f;
    f.history = {textClip(1, "write to someone@example.com please"), imageClip(2, 4, 3)};
    // The long title is shortened for the row, and the Command-K shortcut set below must not show
    // as a key equivalent on a result row.
    auto withKey = snippet(1, "A snippet title that is rather long for a menu row", "someone text");
    withKey.customShortcut = SnippetShortcut{};
    withKey.customShortcut->key = "K";
    withKey.customShortcut->modifiersRawValue = ModifierFlag::Command;
    f.rootSnippets = {withKey};

    // The address is masked, so only the snippet is found by it.
    f.search("someone");
    // The search row stays in place between searches, so this index holds for the later queries as
    // well.
    const auto first = *f.builder->indexAfterMenuSearchRow();
    ASSERT_EQ(f.results().size(), 2u);
    const auto snippetRow = f.menu->itemAt(first);
    EXPECT_EQ(snippetRow->title(), truncateMiddle(withKey.title, 40, 10));
    EXPECT_EQ(snippetRow->action(), MenuAction::pasteRootSnippet);
    // Snippet 1 is stored under uuidOf(1001), so the row names the snippet by its own id.
    EXPECT_EQ(snippetRow->representedString(), uuidOf(1001).uuidString());
    EXPECT_EQ(snippetRow->keyEquivalent(), "");
    EXPECT_EQ(snippetRow->toolTip(), "someone text");
    EXPECT_FALSE(snippetRow->image().empty());  // the blank image that lines titles up

    f.search("please");
    const auto clipRow = f.menu->itemAt(first);
    EXPECT_EQ(clipRow->action(), MenuAction::pasteRecentSnippet);
    EXPECT_EQ(clipRow->representedString(), uuidOf(1).uuidString());
    EXPECT_EQ(clipRow->tag(), entryItemTag);
    EXPECT_EQ(clipRow->keyEquivalent(), "");
    ASSERT_TRUE(clipRow->toolTip());
    // The tool tip masks the address but keeps the rest of the clip's text.
    EXPECT_EQ(clipRow->toolTip()->find("someone@"), std::string::npos);
    EXPECT_NE(clipRow->toolTip()->find("please"), std::string::npos);

    f.search("4 × 3");
    const auto image = f.menu->itemAt(first);
    EXPECT_EQ(image->toolTip(), "Image · 4 × 3");
    // The image row's picture must match what the row builder gives the same clip with no folder
    // kind.
    const auto expected = f.builder->rows().menuImage(f.history[1], std::nullopt);
    EXPECT_EQ(image->image().bitmap, expected.bitmap);
    EXPECT_EQ(image->image().assetName, expected.assetName);
}

TEST(MenuSearch, ControlHeldGivesThePasteWithEditTitlesAndOptionModeTheRichRows) {
    SearchMenu f;
    f.history = {textClip(1, "beta clip")};
    f.rootSnippets = {snippet(1, "Root", "beta root")};
    f.groups = {SnippetGroup::make("G", {snippet(2, "Grouped", "beta grouped")})};

    // With Control held, each kind of result (clip, root snippet and group snippet) gets the
    // paste-with-edit title and keeps its action.
    f.monitors.setModifierFlags(ModifierFlag::Control);
    f.search("beta");
    EXPECT_EQ(f.results(),
              (std::vector<std::string>{
                  texts::menuPasteWithEditItemFormat("beta clip") + "  {pasteRecentSnippet id=C1 tag=4101}",
                  texts::menuPasteWithEditItemFormat("Root") + "  {pasteRootSnippet id=S1 tag=4101}",
                  texts::menuPasteWithEditItemFormat("Grouped") + "  {pasteGroupSnippet id=G|S2 tag=4101}",
                  "---"}));

    // Control is released first so that the option-mode rows are checked on their own.
    f.monitors.setModifierFlags(0);
    f.builder->setOptionModeActiveInOpenMenu(true);
    f.search("beta");
    const auto first = *f.builder->indexAfterMenuSearchRow();
    // In option mode each of the three results becomes a row with no action whose submenu holds
    // more than one entry.
    for (std::size_t i = first; i < first + 3; ++i) {
        const auto row = f.menu->itemAt(i);
        EXPECT_FALSE(row->action()) << row->title();
        ASSERT_TRUE(row->submenu()) << row->title();
        EXPECT_GT(row->submenu()->numberOfItems(), 1u) << row->title();
    }
}

TEST(MenuSearch, TheSearchRowShowsTheQueryAndAnEmptyStateFollowsIt) {
    SearchMenu f;
    f.defaults.set("hintsEnabled", true);
    f.builder->hints().setOpenMenuHintText(std::string("A hint"));
    f.history = {textClip(1, "alpha")};
    f.search("zeta");
    // With hints on, the rows read: hint, separator, the search row as a view, separator, the clip
    // header, then the empty state.
    const auto rows = f.dump(0);
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6),
              (std::vector<std::string>{"A hint  {off img=lightbulb}", "---", "  {view}", "---",
                                        "Recent clips  {off}", "No matches  {off}"}));
    auto* field = f.field();
    ASSERT_TRUE(field);
    EXPECT_EQ(f.menu->itemAt(2)->view().get(), static_cast<MenuItemView*>(field));
    EXPECT_EQ(field->text, "zeta");
    EXPECT_EQ(field->placeholder, texts::menuSearchPlaceholder());
    EXPECT_TRUE(f.menu->itemAt(2)->isEnabled());
    // The list starts at 4, just after the separator that follows the search row.
    EXPECT_EQ(f.builder->indexAfterMenuSearchRow(), 4u);
    EXPECT_EQ(f.builder->makeHeaderItem()->title(), texts::menuNoMatches());
    // A blank query counts as no search, so the empty state switches to the no-recent-items text.
    f.builder->setMenuSearchQuery("  ");
    EXPECT_EQ(f.builder->makeHeaderItem()->title(), texts::menuNoRecentItems());
    EXPECT_FALSE(f.builder->makeHeaderItem()->isEnabled());
}

TEST(MenuSearch, ApplyingASearchKeepsTheRowsAboveTheListAndReplacesTheRest) {
    SearchMenu f;
    f.defaults.set("hintsEnabled", true);
    f.builder->hints().setOpenMenuHintText(std::string("A hint"));
    f.history = {textClip(1, "alpha"), textClip(2, "beta")};
    f.builder->rebuildMenu();
    const auto field = f.builder->menuSearchField();
    // The hint, its separator, the search row and its separator: these item objects must survive
    // the apply unchanged.
    const std::vector<MenuItemPtr> above(f.menu->items().begin(), f.menu->items().begin() + 4);
    const auto oldBelow = f.menu->itemAt(4);
    field->insertTypedText("beta");  // the field holds what the user typed

    f.builder->setMenuSearchQuery("beta");
    f.builder->applyMenuSearch();
    // Comparing pointers shows that the very same items are kept above the list, not rebuilt
    // copies.
    EXPECT_EQ(std::vector<MenuItemPtr>(f.menu->items().begin(), f.menu->items().begin() + 4), above);
    EXPECT_EQ(f.builder->menuSearchField(), field);
    EXPECT_EQ(f.field()->text, "beta");
    // The search row was made once, by the rebuild, and applying did not make it again.
    EXPECT_EQ(f.views.searchRowsMade, 1);
    EXPECT_EQ(f.results(), (std::vector<std::string>{"beta  {pasteRecentSnippet id=C2 tag=4101}", "---"}));
    // The row that was first below the search row before the apply is gone from the menu.
    EXPECT_FALSE(f.menu->indexOf(*oldBelow));
    EXPECT_EQ(f.expiredPins, 2);
    // The list below is whole: the sections, the footer, and the images of configureSubmenus.
    EXPECT_EQ(f.sectionTitles().back(), texts::actionQuit());
    EXPECT_EQ(f.field()->containerFrame.height, 40);

    // Emptied again: no list, unfiltered sections.
    f.builder->setMenuSearchQuery("");
    f.builder->applyMenuSearch();
    EXPECT_EQ(f.results(), std::vector<std::string>{});
    EXPECT_EQ(f.sectionTitles()[1], "alpha");
    EXPECT_EQ(std::vector<MenuItemPtr>(f.menu->items().begin(), f.menu->items().begin() + 4), above);
}

TEST(MenuSearch, ApplyingFallsBackToARebuildWithoutASearchRow) {
    // Search switched off while the menu is open: the query goes and the whole menu is built again.
    {
        SearchMenu f;
        f.history = {textClip(1, "alpha"), textClip(2, "beta")};
        f.search("beta");
        // Search is switched off only in the settings, after the menu was built with a search row.
        f.defaults.set("menuSearchEnabled", false);
        f.builder->applyMenuSearch();
        EXPECT_EQ(f.builder->menuSearchQuery(), "");
        EXPECT_FALSE(f.builder->menuSearchField());
        // The rebuilt menu starts with the clip header and lists alpha again, so the old query no
        // longer filters it.
        EXPECT_EQ(f.titles()[0], "Recent clips");
        EXPECT_EQ(f.titles()[1], "alpha");
    }
    // A field that is not in the menu (the row was replaced meanwhile): a rebuild makes a new row.
    {
        SearchMenu f;
        f.history = {textClip(1, "alpha")};
        f.builder->rebuildMenu();
        auto stray = std::make_shared<SimMenuSearchFieldView>();
        // The builder is pointed at a field that no row holds, so no search-row index can be
        // found.
        f.builder->setMenuSearchField(stray);
        EXPECT_EQ(f.builder->indexAfterMenuSearchRow(), std::nullopt);
        f.builder->applyMenuSearch();
        EXPECT_NE(f.builder->menuSearchField(), stray);
        // The rebuild makes a second search row, and the list starts at 2, right after that row
        // and its separator.
        EXPECT_EQ(f.views.searchRowsMade, 2);
        EXPECT_EQ(f.builder->indexAfterMenuSearchRow(), 2u);
    }
}

TEST(MenuSearch, FocusPutsTheCaretAfterTheLastCharacterOnlyForAShownField) {
    SearchMenu f;
    f.search("a😀");  // the emoji is two UTF-16 code units
    auto* field = f.field();
    ASSERT_TRUE(field);
    field->caret = 0;
    // A field that is not in a window must neither take focus nor move its caret.
    field->inWindow = false;
    f.builder->focusMenuSearchField();
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(field->caret, 0u);
    field->inWindow = true;
    f.builder->focusMenuSearchField();
    EXPECT_TRUE(field->focused);
    // The caret counts UTF-16 code units: 1 for a plus 2 for the emoji gives 3.
    EXPECT_EQ(field->caret, 3u);
}

}  // namespace
}  // namespace corvane::testing_rows
