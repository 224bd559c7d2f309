// The clip, save, pinned, smart-folder and snippet sections: placeholders, key equivalents, counters,
// the Most used block, group rows, snippet shortcuts, and settings stored out of range.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/modifiers.h"
#include "status_menu_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_rows {
namespace {

// Dumps only the first level of the submenu of the first top-level row whose title starts with
// titlePrefix, since maxDepth 0 keeps nested submenus folded; the result is empty when no row
// matches or the row has no submenu.
std::vector<std::string> sub(const StatusMenuFixture& f, const std::string& titlePrefix) {
    std::vector<std::string> rows;
    auto item = f.topItem(titlePrefix);
    if (item && item->submenu()) f.dumpInto(*item->submenu(), 0, 0, rows);
    return rows;
}

// Runs once with no pasteboard text and once with "x", each on a fresh fixture; the only row that
// differs is the save row, which carries "off" when the pasteboard is empty.
TEST(StatusMenuSections, NoClipsShowsThePlaceholderAndTheSaveRowFollowsTheClipboard) {
    for (const std::optional<std::string>& pasteboard :
         {std::optional<std::string>(), std::optional<std::string>("x")}) {
        StatusMenuFixture f;
        f.pasteboardText = pasteboard;
        const auto rows = f.rebuiltDump();
        const std::string save = pasteboard
                                     ? "Save clipboard as snippet  {addFromClipboard img=plus.circle}"
                                     : "Save clipboard as snippet  {off addFromClipboard img=plus.circle}";
        // The clip header is expected at row 0 because the fixture starts with search, hints and
        // translation switched off, so nothing is built above it.
        const std::vector<std::string> top(rows.begin(), rows.begin() + 3);
        EXPECT_EQ(top, (std::vector<std::string>{"Recent clips  {off}", "No clips yet  {off}", save}));
        // The snippet section without snippets or groups.
        const std::vector<std::string> snippets(rows.begin() + 3, rows.begin() + 7);
        EXPECT_EQ(snippets, (std::vector<std::string>{"---", "Snippets  {off}", "No snippets yet  {off}",
                                                      "No groups  {off}"}));
    }
}

// While the history file is read, the clip section lists the copies made meanwhile above a disabled row
// that says the rest is loading: never that there are no clips, nor that none match a query, as the
// file's clips may. Once loaded, an empty history says so again.
TEST(StatusMenuSections, WhileTheHistoryLoadsTheCopiesMadeMeanwhileStandAboveTheLoadingRow) {
    // The loading row is disabled and tagged 4104, unlike clip rows, which carry 4101; no
    // pasteboard text is set, so the save row stays disabled in every case.
    const std::string loading = texts::menuHistoryLoading() + "  {off tag=4104}";
    const std::string save = "Save clipboard as snippet  {off addFromClipboard img=plus.circle}";
    struct Case {
        const char* name;
        bool loading;
        int copies;
        std::string query;
        std::vector<std::string> rows;  // from the header to the save row
    };
    const std::vector<Case> cases = {
        {"loading, no copy yet", true, 0, "", {"Recent clips  {off}", loading, save}},
        {"loading, two copies made meanwhile",
         true,
         2,
         "",
         {"Recent clips  {off}", "clip 1  {pasteRecentSnippet id=C1 key=Super+1 tag=4101}",
          "clip 2  {pasteRecentSnippet id=C2 key=Super+2 tag=4101}", loading, save}},
        {"loading, a query no copy matches", true, 2, "harbour", {"Recent clips  {off}", loading, save}},
        {"loading, a query a copy matches",
         true,
         2,
         "clip 2",
         {"Recent clips  {off}", "clip 2  {pasteRecentSnippet id=C2 key=Super+1 tag=4101}", loading, save}},
        {"loaded, empty", false, 0, "", {"Recent clips  {off}", "No clips yet  {off}", save}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuFixture f;
        // Search is switched on only for the cases with a query, so an empty query runs with
        // search disabled.
        f.historyLoading = c.loading;
        f.history = textClips(c.copies);
        f.defaults.set("menuSearchEnabled", !c.query.empty());
        f.builder->setMenuSearchQuery(c.query);
        // Depth 0 keeps each row's submenu out of the dump, so the slice compares top-level rows
        // only.
        auto rows = f.rebuiltDump(0);
        const auto header = std::find(rows.begin(), rows.end(), "Recent clips  {off}");
        const auto end = std::find(header, rows.end(), save);
        // Checked first so that the slice below never runs with an end past the dump when the save
        // row is missing.
        ASSERT_NE(end, rows.end());
        EXPECT_EQ(std::vector<std::string>(header, end + 1), c.rows);
        // The builder's own loading flag is expected to match the fixture's switch, including the
        // loaded case with an empty history.
        EXPECT_EQ(f.builder->showsHistoryLoading(), c.loading);
    }
}

// Eight clips, of which only index 6 ("clip 7") holds "needle"; the query keeps its surrounding
// spaces, and the expected section shows neither that clip nor a "More clips" row.
TEST(StatusMenuSections, AQueryMatchingOnlyOlderClipsShowsNoMatchesAndNoOverflowRow) {
    StatusMenuFixture f;
    f.history = textClips(8);
    f.history[6].text = "needle";
    f.defaults.set("menuSearchEnabled", true);
    f.builder->setMenuSearchQuery("  needle ");
    f.builder->rebuildMenu();
    const auto titles = f.sectionTitles();
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
              (std::vector<std::string>{"Recent clips", "No matches", "Save clipboard as snippet"}));
    EXPECT_FALSE(f.topItem("More clips"));
}

// The limit is raised to 12 so that all twelve clips are listed; items 1 to 12 are the clips,
// since item 0 is the header.
TEST(StatusMenuSections, OnlyTheFirstTenClipsCarryDigitKeys) {
    StatusMenuFixture f;
    f.defaults.set("clipboardHistoryLimit", 12);
    f.history = textClips(12);
    f.builder->rebuildMenu();
    std::vector<std::string> keys;
    for (int i = 1; i <= 12; ++i)
        keys.push_back(f.menu->itemAt(static_cast<std::size_t>(i))->keyEquivalent());
    // Keys "1" to "9" go to the first nine clips, the tenth takes "0", and the eleventh and
    // twelfth get none.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "", ""}));
    // Item 10 is the tenth clip, the one keyed "0"; its modifier is Command alone.
    EXPECT_EQ(f.menu->itemAt(10)->keyEquivalentModifierMask(), ModifierFlag::Command);
    // With a query the digits count the matches.
    f.defaults.set("menuSearchEnabled", true);
    // The query is a substring, so it matches clip 1, clip 10, clip 11 and clip 12, in that order.
    f.builder->setMenuSearchQuery("clip 1");  // clip 1, 10, 11, 12
    f.builder->rebuildMenu();
    // The header is looked up rather than assumed at 0 because search now adds rows above it.
    const auto header = f.clipHeaderIndex();
    EXPECT_EQ(f.menu->itemAt(header + 1)->title(), "clip 1");
    EXPECT_EQ(f.menu->itemAt(header + 2)->title(), "clip 10");
    // "clip 10" is the second match, so it gets key "2", not the "0" it had as tenth clip.
    EXPECT_EQ(f.menu->itemAt(header + 2)->keyEquivalent(), "2");
}

TEST(StatusMenuSections, ControlHeldGivesThePasteWithEditTitles) {
    StatusMenuFixture f;
    f.history = {textClip(1, "alpha")};
    f.rootSnippets = {snippet(1, "Greeting", "Hello")};
    f.groups = {SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Bye")})};
    // With Control held while building, clip rows, root snippet rows and rows inside a group
    // submenu all take the paste-with-edit title format.
    f.monitors.setModifierFlags(ModifierFlag::Control);
    f.builder->rebuildMenu();
    EXPECT_EQ(f.menu->itemAt(1)->title(), texts::menuPasteWithEditItemFormat("alpha"));
    EXPECT_TRUE(f.topItem(texts::menuPasteWithEditItemFormat("Greeting")));
    EXPECT_EQ(f.topItem("Mine")->submenu()->itemAt(0)->title(),
              texts::menuPasteWithEditItemFormat("Sign-off"));
}

TEST(StatusMenuSections, CountersCountTheMatchesAndFollowTheirSwitch) {
    struct Case {
        std::optional<bool> counters;
        std::string query;
        std::string links, group;
    };
    // The first case leaves "sectionCountersEnabled" unset and still expects counts; "beta"
    // matches one link and one snippet, and an explicit false drops the counts even though the
    // query still filters.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "", "Links (2)", "Mine (2)"},
             {true, "beta", "Links (1)", "Mine (1)"},
             {false, "beta", "Links", "Mine"},
         }) {
        StatusMenuFixture f;
        if (c.counters) f.defaults.set("sectionCountersEnabled", *c.counters);
        f.defaults.set("menuSearchEnabled", true);
        f.enableFolder(SmartFolderKind::links);
        f.folders[SmartFolderKind::links] = {textClip(1, "https://alpha.example"),
                                             textClip(2, "https://beta.example")};
        f.groups = {SnippetGroup::make("Mine", {snippet(1, "A", "alpha"), snippet(2, "B", "beta")})};
        f.builder->setMenuSearchQuery(c.query);
        f.builder->rebuildMenu();
        // The title is matched as a prefix, so this alone cannot tell "Links" from "Links (2)";
        // the exact check follows.
        EXPECT_TRUE(f.topItem(c.links + "")) << c.links;
        EXPECT_EQ(f.topItem("Links")->title(), c.links);
        EXPECT_EQ(f.topItem("Mine")->title(), c.group);
    }
}

// A Links folder with a clip used 5 times and a second clip whose usage count is left at its
// default.
struct MostUsed : StatusMenuFixture {
    MostUsed() {
        enableFolder(SmartFolderKind::links);
        auto used = textClip(1, "https://used.example");
        used.usageCount = 5;
        folders[SmartFolderKind::links] = {used, textClip(2, "https://fresh.example")};
    }
};

// With an empty query and the switch unset, the used clip stands under a disabled "Most used"
// header and a separator, and is not repeated below it; a query or the switch set to false gives a
// flat list.
TEST(StatusMenuSections, AClipUnderMostUsedIsNotRepeatedWhileTheQueryIsEmpty) {
    struct Case {
        std::optional<bool> mostUsedOn;
        std::string query;
        std::vector<std::string> rows;
    };
    // The id joins a "smartRecent:" folder prefix with the clip's UUID, shown as C1 and C2 through
    // shortIds.
    const std::string used = "https://used.example  {pasteRecentSnippet id=smartRecent:links|C1 tag=4101}";
    const std::string fresh = "https://fresh.example  {pasteRecentSnippet id=smartRecent:links|C2 tag=4101}";
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "", {"Most used  {off}", used, "---", fresh}},
             {true, "example", {used, fresh}},
             {false, "", {used, fresh}},
         }) {
        MostUsed f;
        if (c.mostUsedOn) f.defaults.set("smartFolderMostUsedEnabled", *c.mostUsedOn);
        f.defaults.set("menuSearchEnabled", true);
        f.builder->setMenuSearchQuery(c.query);
        f.builder->rebuildMenu();
        EXPECT_EQ(sub(f, "Links"), c.rows) << c.query;
        // The counter stays at 2 in every case, so the clip shown under Most used is counted once.
        EXPECT_EQ(f.topItem("Links")->title(), "Links (2)");  // counted once
    }
}

// The folder's only clip is used 9 times; the expected submenu keeps the Most used block, then
// after a separator lists the root snippet Deploy as a pasteRootSnippet row.
TEST(StatusMenuSections, AFolderWhoseOnlyClipIsMostUsedShowsTheBlockAndItsCandidates) {
    StatusMenuFixture f;
    f.enableFolder(SmartFolderKind::terminalCommands);
    auto used = textClip(1, "git status");
    used.usageCount = 9;
    f.folders[SmartFolderKind::terminalCommands] = {used};
    f.rootSnippets = {snippet(1, "Deploy", "docker compose up -d")};
    f.builder->rebuildMenu();
    EXPECT_EQ(sub(f, "Terminal"),
              (std::vector<std::string>{
                  "Most used  {off}",
                  "git status  {pasteRecentSnippet id=smartRecent:terminalCommands|C1 tag=4101}", "---",
                  "Deploy  {pasteRootSnippet id=S1 tag=4101}"}));
}

// A query matching neither link keeps the Links row at the top level with a count of 0 and a
// single disabled "No matches" row inside.
TEST(StatusMenuSections, AFolderWithContentButNoMatchStillShows) {
    MostUsed f;
    f.defaults.set("menuSearchEnabled", true);
    f.builder->setMenuSearchQuery("nothing like it");
    f.builder->rebuildMenu();
    EXPECT_EQ(f.topItem("Links")->title(), "Links (0)");
    EXPECT_EQ(sub(f, "Links"), std::vector<std::string>{"No matches  {off}"});
}

// A group with a packID is a pack; only groups without one end with a separator and a disabled
// "Save clipboard to this group" row.
TEST(StatusMenuSections, GroupRowsShowTheirStateAndOnlyUserGroupsOfferTheSaveRow) {
    auto mine = SnippetGroup::make("Mine", {snippet(1, "A", "alpha")});
    auto empty = SnippetGroup::make("Empty");
    auto pack = SnippetGroup::make("Pack", {snippet(2, "B", "beta")});
    pack.packID = "arrows";
    auto emptyPack = SnippetGroup::make("Bare pack");
    emptyPack.packID = "bare";
    struct Case {
        SnippetGroup group;
        std::string query;
        std::vector<std::string> rows;
    };
    // The prefix stops at "id=" because each case appends the group's name, which shortIds puts in
    // place of the group's UUID.
    const std::string save = "Save clipboard to this group  {off addFromClipboardToGroup id=";
    // An empty query on an empty group gives the "No snippets in this group" placeholder, while a
    // query matching nothing gives "No matches" instead.
    for (const auto& c : std::vector<Case>{
             {empty, "", {"No snippets in this group  {off}", "---", save + "Empty img=plus.circle}"}},
             {mine, "zzz", {"No matches  {off}", "---", save + "Mine img=plus.circle}"}},
             {pack, "zzz", {"No matches  {off}"}},
             {emptyPack, "", {"No snippets in this group  {off}"}},
         }) {
        StatusMenuFixture f;
        f.groups = {c.group};
        f.defaults.set("menuSearchEnabled", true);
        f.builder->setMenuSearchQuery(c.query);
        f.builder->rebuildMenu();
        EXPECT_EQ(sub(f, c.group.name), c.rows) << c.group.name;
    }
}

// Every title and tool tip of a menu, each submenu's rows after their parent.
void collectShown(const Menu& menu, std::vector<std::string>& out) {
    for (const auto& item : menu.items()) {
        out.push_back(item->title());
        // Tool tips are collected as well as titles, since both are shown text.
        if (item->toolTip()) out.push_back(*item->toolTip());
        if (item->submenu()) collectShown(*item->submenu(), out);
    }
}

TEST(StatusMenuSections, NoTitleOrToolTipCanBeReorderedByTheBidiControlsOfAClipSnippetOrGroup) {
    // The clip text contains U+202E, a right-to-left override inside a file name.
    const std::string spoofed = "invoice\u202Efdp.exe";
    for (const bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich rows" : "plain rows");
        StatusMenuFixture f;
        f.history = {textClip(1, spoofed)};
        f.rootSnippets = {snippet(1, "\u202Bsnippet", spoofed)};
        f.groups = {SnippetGroup::make("\u2066group", {snippet(2, "in\u202Dside", "text")})};
        f.defaults.set("menuSearchEnabled", true);
        // Each pass builds a fresh fixture, once with option mode inactive and once active in the
        // open menu, so both row styles are checked.
        f.builder->setOptionModeActiveInOpenMenu(rich);
        f.builder->rebuildMenu();

        std::vector<std::string> shown;
        collectShown(*f.menu, shown);
        for (const std::string& text : shown) {
            // No shown title or tool tip may keep any reordering bidi control.
            EXPECT_TRUE(reorderingBidiControls(toUtf16(text)).empty()) << text;
        }
        // The expected titles have the controls removed and the name wrapped in U+2068 and U+2069,
        // so it shows as one isolated run.
        for (const char* title :
             {"\u2068invoicefdp.exe\u2069", "\u2068snippet\u2069", "\u2068inside\u2069"}) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << title;
        }
        EXPECT_NE(f.topItem("\u2068group\u2069"), nullptr);
        // What is pasted is looked up by id: the clip's and the snippet's own text, unchanged.
        EXPECT_EQ(f.history[0].text, spoofed);
        EXPECT_EQ(f.rootSnippets[0].text, spoofed);
    }
}

TEST(StatusMenuSections, ASnippetShortcutGivesALowerCaseKeyAndOnlyTheFourModifiers) {
    struct Case {
        std::string key;
        std::uint64_t modifiers;
        std::string expectedKey;
        std::uint64_t expectedMask;
    };
    // Raw flag bits outside the four modifiers, so the second case can show them dropped from the
    // mask.
    const std::uint64_t capsLock = 0x10000, function = 0x800000;
    // "K" and "Ä" come out lower-cased, Shift and Option are kept as given, and caps lock and
    // function are dropped.
    for (const auto& c : std::vector<Case>{
             {"K", ModifierFlag::Command | ModifierFlag::Shift, "k",
              ModifierFlag::Command | ModifierFlag::Shift},
             {"k", ModifierFlag::Command | capsLock | function, "k", ModifierFlag::Command},
             {"Ä", ModifierFlag::Option, "ä", ModifierFlag::Option},
         }) {
        StatusMenuFixture f;
        auto s = snippet(1, "Greeting", "Hello");
        s.customShortcut = SnippetShortcut{};
        s.customShortcut->key = c.key;
        s.customShortcut->modifiersRawValue = c.modifiers;
        f.rootSnippets = {s};
        f.builder->rebuildMenu();
        auto row = f.topItem("Greeting");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->keyEquivalent(), c.expectedKey);
        EXPECT_EQ(row->keyEquivalentModifierMask(), c.expectedMask);
    }
}

TEST(StatusMenuSections, APinnedClipIsListedInBothSections) {
    StatusMenuFixture f;
    f.history = textClips(2);
    // The older clip, at index 0, is pinned, so "clip 1" shows in the recent section and again in
    // the pinned section.
    f.history[0].pinned = true;
    f.builder->rebuildMenu();
    const auto titles = f.titles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "clip 1"), 2);
    // A pin that ran out is not pinned any more.
    f.history[0].pinnedUntil = kNow.adding(-1);
    f.builder->rebuildMenu();
    EXPECT_FALSE(f.topItem("Pinned clips"));
}

TEST(StatusMenuSections, StoredSettingsOutOfRangeOrOfAnotherTypeAreClampedOrCoerced) {
    struct Case {
        DefaultsValue limit;
        std::size_t visible;
    };
    // Stored limits map as follows: 0 to 5, -3 to 1 and 99 to 50; the string "7" gives 7, 3.9
    // gives 3 and true gives 1.
    for (const auto& c : std::vector<Case>{{std::int64_t(0), 5},
                                           {std::int64_t(-3), 1},
                                           {std::int64_t(99), 50},
                                           {std::string("7"), 7},
                                           {3.9, 3},
                                           {true, 1}}) {
        StatusMenuFixture f;
        // Fifty-five clips is more than the top limit of 50, so each stored value decides the
        // count.
        f.history = textClips(55);
        f.defaults.set("clipboardHistoryLimit", c.limit);
        f.builder->rebuildMenu();
        std::size_t numbered = 0;
        // Only top-level pasteRecentSnippet rows are counted; smart folder rows sit inside
        // submenus.
        for (const auto& item : f.menu->items())
            if (item->action() == MenuAction::pasteRecentSnippet) ++numbered;
        EXPECT_EQ(numbered, c.visible);
    }
    struct Threshold {
        std::int64_t stored;
        bool listedUnderMostUsed;  // the clip was used 2 times
    };
    // The clip is used twice: stored thresholds of -5 and 2 list it under Most used, while 0 and
    // 99 do not.
    for (const auto& t : std::vector<Threshold>{{0, false}, {-5, true}, {2, true}, {99, false}}) {
        MostUsed f;
        f.folders[SmartFolderKind::links][0].usageCount = 2;
        f.defaults.set("smartFolderMostUsedThreshold", t.stored);
        f.builder->rebuildMenu();
        EXPECT_EQ(sub(f, "Links").front() == "Most used  {off}", t.listedUnderMostUsed) << t.stored;
    }
}

}  // namespace
}  // namespace corvane::testing_rows
