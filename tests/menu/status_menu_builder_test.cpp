// The status menu as a whole: the order of its blocks in both variants and both row forms, the
// translation submenu, the footer, the submenu wiring, the search row's width and the timing lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/log.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"
#include "paste/translated_row_view.h"
#include "platform/modifiers.h"
#include "status_menu_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_rows {
namespace {

// Records the frames it is given; `container` decides whether `hasContainer` reports a container.
// Every other member reports no window, no focus and an empty value, so the builder's sizing is
// the only thing it observes.
struct FakeSearchField : MenuSearchField {
    bool container = true;
    std::optional<ScreenRect> containerFrame, fieldFrame;
    bool hasContainer() const override { return container; }
    void setContainerFrame(const ScreenRect& frame) override { containerFrame = frame; }
    void setFieldFrame(const ScreenRect& frame) override { fieldFrame = frame; }
    std::string stringValue() const override { return {}; }
    bool isInWindow() const override { return false; }
    bool makeFirstResponder() override { return false; }
    bool hasKeyboardFocus() const override { return false; }
    void moveCaretToEnd() override {}
    void insertTypedText(const std::string&) override {}
};

// Takes the snippet by value and gives it a new shortcut, so any shortcut it already had is
// replaced and the caller's copy is left as it was.
Snippet withShortcut(Snippet s, std::string key, std::uint64_t modifiers) {
    s.customShortcut = SnippetShortcut{};
    s.customShortcut->key = std::move(key);
    s.customShortcut->modifiersRawValue = modifiers;
    return s;
}

// Seven clips (limit 5), the third pinned; a root snippet with a shortcut; a user group and a pack
// group; the links folder on with one link clip.
struct WholeMenu : StatusMenuFixture {
    WholeMenu() {
        history = textClips(7);
        history[2].pinned = true;
        // The fourth clip's text is a link. The next lines put that same clip in the links folder,
        // so it shows twice: as C4 among the recents, and under Links with the id
        // smartRecent:links|C4.
        history[3].text = "https://corvane.example/a";
        enableFolder(SmartFolderKind::links);
        folders[SmartFolderKind::links] = {history[3]};
        rootSnippets = {withShortcut(snippet(1, "Greeting", "Hello there"), "K",
                                     ModifierFlag::Command | ModifierFlag::Shift)};
        auto mine = SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Kind regards")});
        mine.id = uuidOf(2001);
        auto pack = SnippetGroup::make("Pack", {snippet(3, "Arrow", "→")});
        pack.id = uuidOf(2002);
        pack.packID = "arrows";
        groups = {mine, pack};
        // With text on the clipboard, both save rows are enabled: neither shows off in the dump
        // below.
        pasteboardText = "on the clipboard";
    }
};

TEST(StatusMenu, TheWholeMainMenuInThePlainForm) {
    WholeMenu f;
    // With a limit of five, clips 1 to 5 carry the keys Super+1 to Super+5, and clips 6 and 7 fall
    // into More clips (2) with no keys. Pinned clip 3 shows in both blocks. The pack group, the
    // one with a packID, gets no separator and no save row under its snippet, unlike Mine.
    const std::vector<std::string> expected = {
        "Recent clips  {off}",
        "clip 1  {pasteRecentSnippet id=C1 key=Super+1 tag=4101}",
        "clip 2  {pasteRecentSnippet id=C2 key=Super+2 tag=4101}",
        "clip 3  {pasteRecentSnippet id=C3 key=Super+3 tag=4101}",
        "https://corvane.example/a  {pasteRecentSnippet id=C4 key=Super+4 tag=4101}",
        "clip 5  {pasteRecentSnippet id=C5 key=Super+5 tag=4101}",
        "More clips (2)  {img=ellipsis.circle}",
        "  clip 6  {pasteRecentSnippet id=C6 tag=4101}",
        "  clip 7  {pasteRecentSnippet id=C7 tag=4101}",
        "Save clipboard as snippet  {addFromClipboard img=plus.circle}",
        "---",
        "Pinned clips  {off}",
        "clip 3  {pasteRecentSnippet id=C3 tag=4101}",
        "---",
        "Smart folders  {off}",
        "Links (1)  {img=link}",
        "  https://corvane.example/a  {pasteRecentSnippet id=smartRecent:links|C4 tag=4101}",
        "---",
        "Snippets  {off}",
        "Greeting  {pasteRootSnippet id=S1 key=Super+Shift+K tag=4101}",
        "Mine (1)",
        "  Sign-off  {pasteGroupSnippet id=Mine|S2 tag=4101}",
        "  ---",
        "  Save clipboard to this group  {addFromClipboardToGroup id=Mine img=plus.circle}",
        "Pack (1)",
        "  Arrow  {pasteGroupSnippet id=Pack|S3 tag=4101}",
        "---",
        "Achievements  {openAchievementsSettings img=trophy}",
        "Settings…  {openGeneralSettings key=Super+, img=gearshape}",
        "Quit Corvane  {terminate key=Super+Q img=rectangle.portrait.and.arrow.right}",
    };
    EXPECT_EQ(f.rebuiltDump(), expected);
    EXPECT_EQ(f.expiredPins, 1);
}

TEST(StatusMenu, TheOptionModeFormGivesEveryPasteRowItsActionSubmenu) {
    WholeMenu f;
    // Option mode only takes effect once the menu is rebuilt.
    f.builder->setOptionModeActiveInOpenMenu(true);
    f.builder->rebuildMenu();
    // Top level and the entry row inside each action submenu.
    std::vector<std::string> rows;
    for (const auto& item : f.menu->items()) {
        // Headers (disabled), separators and rows without a submenu, such as the footer rows, are
        // left out. So only rows that open a submenu are compared.
        if (!item->isEnabled() || item->isSeparatorItem() || !item->submenu()) continue;
        const auto& sub = *item->submenu();
        auto entry = sub.itemWithTag(entryItemTag);
        // No expected line carries has-action. In this form, a paste row's action lives only in
        // its entry row.
        std::string line = item->title() + (item->action() ? " has-action" : "");
        // Rows whose submenu has no entry-tagged item are plain containers: More clips, Links,
        // Mine and Pack. For these only the title is listed.
        if (entry) {
            line += " > " + std::string(menuActionName(*entry->action())) + " " +
                    f.shortIds(*entry->representedString());
            // The key equivalent moves from the top row into the entry row: Super+1, and
            // Super+Shift+K for the root snippet.
            if (auto key = shortcutDisplayString(*entry)) line += " " + *key;
        }
        rows.push_back(line);
    }
    // The pinned copy of clip 3 has no key, because only the recents block numbers its rows. Save
    // clipboard as snippet is absent, so it gets no action submenu.
    const std::vector<std::string> expected = {
        "clip 1 > pasteRecentSnippetWithMode C1|normal Super+1",
        "clip 2 > pasteRecentSnippetWithMode C2|normal Super+2",
        "clip 3 > pasteRecentSnippetWithMode C3|normal Super+3",
        "https://corvane.example/a > pasteRecentSnippetWithMode C4|normal Super+4",
        "clip 5 > pasteRecentSnippetWithMode C5|normal Super+5",
        "More clips (2)",
        "clip 3 > pasteRecentSnippetWithMode C3|normal",
        "Links (1)",
        "Greeting > pasteRootSnippetWithMode S1|normal Super+Shift+K",
        "Mine (1)",
        "Pack (1)",
    };
    EXPECT_EQ(rows, expected);
    // Inside the submenus the rows are rich too.
    const auto& overflow = *f.topItem("More clips")->submenu();
    // Rows in the overflow submenu are rich as well. Their entry identifies the clip with the
    // paste mode attached.
    EXPECT_EQ(overflow.itemAt(0)->submenu()->itemWithTag(entryItemTag)->representedString(),
              clipPasteModeIdentifier(uuidOf(6), PasteMode::normal));
    const auto& link = *f.topItem("Links")->submenu()->itemAt(0);
    ASSERT_TRUE(link.submenu());
    const auto& mine = *f.topItem("Mine")->submenu()->itemAt(0);
    // For a group snippet the entry's identifier chains group, snippet and mode.
    EXPECT_EQ(f.shortIds(*mine.submenu()->itemWithTag(entryItemTag)->representedString()), "Mine|S2|normal");
}

TEST(StatusMenu, TheHotKeyVariantIsTheMainMenuWithoutQuit) {
    WholeMenu f;
    auto main = f.rebuiltDump();
    // Only the variant changes between the two dumps, so any difference comes from the variant
    // alone.
    f.builder->setCurrentMenuVariant(MenuVariant::pasteHotKey);
    auto hotKey = f.rebuiltDump();
    ASSERT_EQ(main.back(), "Quit Corvane  {terminate key=Super+Q img=rectangle.portrait.and.arrow.right}");
    main.pop_back();
    EXPECT_EQ(hotKey, main);
}

TEST(StatusMenu, TheBlocksAboveTheSectionsFollowTheirSwitches) {
    struct Case {
        bool hints, translation;
        std::vector<std::string> top;
    };
    const std::string hint = texts::hintHotkeyOpenMenu();
    // The fixture has no clips, so with both switches off the menu starts at the Recent clips
    // header followed by No clips yet. Each enabled block comes before it, each followed by its
    // own separator.
    for (const auto& c : std::vector<Case>{
             {false, false, {"Recent clips", "No clips yet"}},
             {true, false, {hint, "---", "Recent clips"}},
             {false, true, {"Translate clipboard", "---", "Recent clips"}},
             {true, true, {hint, "---", "Translate clipboard", "---", "Recent clips"}},
         }) {
        StatusMenuFixture f;
        f.defaults.set("hintsEnabled", c.hints);
        f.defaults.set("translationEnabled", c.translation);
        f.builder->rebuildMenu();
        const auto titles = f.titles();
        ASSERT_GE(titles.size(), c.top.size());
        EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + c.top.size()), c.top);
        // Whatever the switches, the footer is always the last four titles.
        const std::vector<std::string> end(titles.end() - 4, titles.end());
        EXPECT_EQ(end, (std::vector<std::string>{"---", "Achievements", "Settings…", "Quit Corvane"}));
    }
}

TEST(StatusMenu, EveryRowGetsAnImageAndEverySubmenuTheDelegate) {
    struct Delegate : MenuDelegate {};
    WholeMenu f;
    auto delegate = std::make_shared<Delegate>();
    f.builder->setResponders({}, delegate);
    // Turning translation on while a translation is running adds the translation submenu. Its row
    // carries a view, so the image rule below has a row to exempt.
    f.defaults.set("translationEnabled", true);
    f.translating = true;
    f.builder->rebuildMenu();
    // A row with a view must have no image. Every other non-separator row needs one. The check
    // recurses only into submenus of rows without a view, and each menu reached must carry the
    // delegate passed to `setResponders`.
    std::function<void(const Menu&)> check = [&](const Menu& m) {
        EXPECT_EQ(m.delegate(), delegate) << m.title();
        for (const auto& item : m.items()) {
            if (item->isSeparatorItem()) continue;
            if (item->view()) {
                EXPECT_TRUE(item->image().empty()) << item->title();
                continue;
            }
            EXPECT_FALSE(item->image().empty()) << item->title();
            if (item->submenu()) check(*item->submenu());
        }
    };
    check(*f.menu);
}

TEST(StatusMenu, WithSearchOffARebuildClearsAStaleQuery) {
    StatusMenuFixture f;
    f.history = textClips(3);
    auto field = std::make_shared<FakeSearchField>();
    // The same builder runs twice with the same query, so the second pass checks that turning
    // search off drops a query that survives from the first.
    for (bool searchOn : {true, false}) {
        f.defaults.set("menuSearchEnabled", searchOn);
        f.builder->setMenuSearchQuery("clip 2");
        f.builder->setMenuSearchField(field);
        f.builder->rebuildMenu();
        EXPECT_EQ(f.builder->menuSearchQuery(), searchOn ? "clip 2" : "");
        // With search on the rebuild makes a search row of its own, showing the query.
        EXPECT_EQ(f.builder->menuSearchField() != nullptr, searchOn);
        // The field handed in is never kept. With search on the rebuild makes its own, and with
        // search off it keeps none.
        EXPECT_NE(f.builder->menuSearchField(), field);
        const auto titles = f.sectionTitles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "clip 1"), searchOn ? 0 : 1);
        // While filtered by "clip 2", clip 2 is the first clip row and clip 1 is gone. Without the
        // filter the order is back to clip 1 first.
        EXPECT_EQ(titles[1], searchOn ? "clip 2" : "clip 1");
    }
}

TEST(StatusMenu, TheTranslationSubmenuShowsOneRowForTheState) {
    struct Case {
        std::optional<std::string> translated;
        bool translating;
        std::string row;
        std::string view;  // the kind of the row's view
    };
    // Text is shown literally, markup included, as both title and identifier. An empty string and
    // no text at all behave alike: a disabled placeholder, or a progress view while translating.
    for (const auto& c : std::vector<Case>{
             {"Hola <b>mundo</b>", false,
              "Hola <b>mundo</b>  {pasteTranslatedClipboard id=Hola <b>mundo</b> tag=4102 view}",
              "wrappingButton"},
             {"Hola", true, "Hola  {pasteTranslatedClipboard id=Hola tag=4102 view}", "wrappingButton"},
             {"", false, "No translation yet  {off}", ""},
             {std::nullopt, false, "No translation yet  {off}", ""},
             {"", true, "Translating…  {off tag=4102 view}", "progress"},
             {std::nullopt, true, "Translating…  {off tag=4102 view}", "progress"},
         }) {
        StatusMenuFixture f;
        f.defaults.set("translationEnabled", true);
        f.translatedText = c.translated;
        f.translating = c.translating;
        f.builder->rebuildMenu();
        auto row = f.topItem("Translate clipboard");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->image().assetName, "translate");
        std::vector<std::string> rows;
        f.dumpInto(*row->submenu(), 0, 0, rows);
        EXPECT_EQ(rows, std::vector<std::string>{c.row});
        // The tool tip is checked only when there is text to show in it.
        if (c.translated && !c.translated->empty()) {
            EXPECT_EQ(row->submenu()->itemAt(0)->toolTip(), c.translated);
        }
        auto* view = dynamic_cast<SimMenuItemView*>(row->submenu()->itemAt(0)->view().get());
        EXPECT_EQ(view ? view->kind : "", c.view);
        // The view's size depends on its kind: the progress view is 260 by 30, and the wrapping
        // button is 420 wide with insets of 18 and 10 and a height of at least 26.
        if (c.view == "progress") {
            EXPECT_EQ(view->width, 260);
            EXPECT_EQ(view->height, 30);
        } else if (c.view == "wrappingButton") {
            EXPECT_EQ(view->label, *c.translated);
            EXPECT_EQ(view->width, 420);
            EXPECT_EQ(view->horizontalInset, 18);
            EXPECT_EQ(view->verticalInset, 10);
            EXPECT_EQ(view->minimumHeight, 26);
        }
    }
}

// A clip of a megabyte translated: the row's title and tool tip are a short start of it; the row and
// its button paste all of it.
TEST(StatusMenu, ALongTranslationIsShownShortAndPastedWhole) {
    struct ButtonTarget : MenuActionTarget {
        std::vector<std::pair<MenuAction, std::optional<std::string>>> received;
        void performMenuAction(MenuAction action, const MenuItem& sender) override {
            // Records the action along with the sender's tool tip, so the test can tell which text
            // the sender carried.
            received.emplace_back(action, sender.toolTip());
        }
    };
    StatusMenuFixture f;
    auto target = std::make_shared<ButtonTarget>();
    f.builder->setResponders(target, {});
    f.defaults.set("translationEnabled", true);
    std::string text;
    while (text.size() < 1'000'000) text += "Große Übersetzung, Zeile " + std::to_string(text.size()) + ".\n";
    f.translatedText = text;
    f.builder->rebuildMenu();
    const auto item = f.topItem("Translate clipboard")->submenu()->itemAt(0);
    const std::string title = item->title();
    // The three bytes allowed over the limit are the UTF-8 bytes of the closing ellipsis, U+2026.
    EXPECT_LE(title.size(), kTranslatedRowTitleLimit + 3);
    EXPECT_TRUE(title.ends_with("\u2026"));
    EXPECT_TRUE(text.starts_with(title.substr(0, 20)));
    EXPECT_EQ(title.find('\n'), std::string::npos);
    EXPECT_TRUE(isValidUtf8(title));
    // The row's tool tip is the short title, while its represented string keeps the whole megabyte
    // for pasting.
    EXPECT_EQ(item->toolTip(), title);
    EXPECT_EQ(item->representedString(), text);

    auto* view = dynamic_cast<SimMenuItemView*>(item->view().get());
    ASSERT_TRUE(view && view->clicked);
    // The sender the button passes carries the whole text as its tool tip, unlike the row, whose
    // tool tip is the short title.
    view->clicked();
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].first, MenuAction::pasteTranslatedClipboardFromButton);
    EXPECT_EQ(target->received[0].second, text);
}

TEST(StatusMenu, TheSearchRowTakesTheMenuWidthWithinItsBounds) {
    struct Case {
        std::string longestTitle;
        bool counters;
        double openWidth;
        double expected;
    };
    const std::string eighty(80, 'w');
    for (const auto& c : std::vector<Case>{
             {"short", false, 0, 360},              // 180 + 64 = 244, raised to 360
             {eighty, false, 0, 360},               // shortened to 40 characters: 280 + 64, raised to 360
             {eighty, true, 0, 372},                // 40 characters and " (0)": 308 + 64
             {std::string(50, 'w'), true, 0, 372},  // shortened as well
             {"short", false, 430, 430},            // the open menu is wider than the estimate
             {"short", false, 900, 520},
         }) {
        // A group's title is its name shortened to 40 characters, as clip titles are, so one long name
        // cannot widen the menu past the screen.
        StatusMenuFixture f;
        // The single group's name is the longest title, so it alone sets the estimate.
        f.defaults.set("sectionCountersEnabled", c.counters);
        f.groups = {SnippetGroup::make(c.longestTitle)};
        f.defaults.set("menuSearchEnabled", true);
        f.presenter.setOpenMenuWidth(c.openWidth);
        // The open width only counts once the menu is actually presented. With a width of 0 the
        // menu is never popped up.
        if (c.openWidth > 0) f.presenter.popUp(f.menu, {});
        f.builder->rebuildMenu();
        auto* field = dynamic_cast<SimMenuSearchFieldView*>(f.builder->menuSearchField().get());
        ASSERT_TRUE(field) << c.longestTitle;
        // The container is 40 high at the origin. The field sits 10 in from each side and 6 down,
        // so for 372 it is 352 wide and 28 high.
        EXPECT_EQ(field->containerFrame, (ScreenRect{0, 0, c.expected, 40})) << c.longestTitle;
        EXPECT_EQ(field->fieldFrame, (ScreenRect{10, 6, c.expected - 20, 28})) << c.longestTitle;
    }
}

// With no container, layout leaves both frames unset instead of sizing anything.
TEST(StatusMenu, AFieldOutsideAContainerIsNotSized) {
    StatusMenuFixture f;
    auto field = std::make_shared<FakeSearchField>();
    field->container = false;
    f.builder->setMenuSearchField(field);
    f.builder->layoutMenuSearchField();
    EXPECT_FALSE(field->containerFrame);
    EXPECT_FALSE(field->fieldFrame);
}

TEST(StatusMenu, TheWidthEstimateCountsTitlesAndKeyEquivalents) {
    StatusMenuFixture f;
    // The text width has a floor of 180, and 64 is added to the result: an empty menu gives 180 +
    // 64 = 244.
    EXPECT_EQ(f.builder->widestMenuItemWidth(), 244);       // an empty menu
    // Each character counts 7 points: 30 × 7 = 210, and 210 + 64 = 274.
    f.menu->addItem(MenuItem::make(std::string(30, 'x')));  // 210
    EXPECT_EQ(f.builder->widestMenuItemWidth(), 274);
    // A key equivalent adds 52: 25 × 7 = 175, and 175 + 52 + 64 = 291, which is above the 274 of
    // the first row.
    f.menu->addItem(MenuItem::make(std::string(25, 'y'), std::nullopt, "1"));  // 175 + 52
    EXPECT_EQ(f.builder->widestMenuItemWidth(), 291);
    // "é" written as e and a combining accent is one character wide.
    f.menu->removeAllItems();
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "e\u0301";
    f.menu->addItem(MenuItem::make(accented));
    // The 40 pairs count as 40 characters, not 80: 40 × 7 = 280.
    EXPECT_EQ(f.builder->widestMenuItemWidth(), 280 + 64);
}

TEST(StatusMenu, SectionCounterTitlesFollowTheirSwitch) {
    StatusMenuFixture f;
    // Counters are shown before the switch is ever set, and a count of zero is still printed.
    EXPECT_EQ(f.builder->sectionCounterTitle("Links", 3), "Links (3)");
    f.defaults.set("sectionCountersEnabled", true);
    EXPECT_EQ(f.builder->sectionCounterTitle("Links", 0), "Links (0)");
    f.defaults.set("sectionCountersEnabled", false);
    EXPECT_EQ(f.builder->sectionCounterTitle("Links", 3), "Links");
    // Stored as a text the switch reads with the defaults' coercions.
    f.defaults.set("sectionCountersEnabled", std::string("NO"));
    EXPECT_EQ(f.builder->sectionCounterTitle("Links", 3), "Links");
}

TEST(StatusMenu, TimingLinesPrintOnlyWhileOnAndNeverATitle) {
    std::vector<std::string> lines;
    // Captures only lines written to standard output, so other streams cannot satisfy the
    // expectations.
    setLogSink([&](LogStream stream, std::string_view line) {
        if (stream == LogStream::standardOutput) lines.emplace_back(line);
    });
    StatusMenuFixture f;
    auto& timing = f.builder->timing();

    // While timing is off, a whole open, hydrate and close sequence prints nothing.
    timing.startMenuTiming();
    timing.logMenuFirstHydrate("clip 3", 12, 12);
    timing.logMenuClose();
    EXPECT_TRUE(lines.empty());

    f.timingOn = true;
    // This close has no start behind it, so it prints a bare close line with no elapsed time.
    timing.logMenuClose();  // opened before timing was switched on
    timing.startMenuTiming();
    f.loop.advance(0.0129);
    timing.logMenuFirstPaint();
    // First paint is printed once per opening. 0.0129 s is logged as +12ms, so the milliseconds
    // are cut off, not rounded.
    timing.logMenuFirstPaint();
    f.loop.advance(0.1);
    timing.logMenuFirstHydrate("clip 3", 12, 12);
    // Only the first hydrate of an opening is printed: clip 3 at 12.9 + 100 ms, shown as +112ms.
    // The group line is dropped.
    timing.logMenuFirstHydrate("group 1", 4, 4);
    timing.logMenuClose();
    timing.startMenuTiming();
    // A new start resets the clock, so this first hydrate shows +0ms.
    timing.logMenuFirstHydrate("snippet 2", 1, 1);
    setLogSink(nullptr);

    const std::vector<std::string> expected = {
        "[MenuPerf] close\n",
        "[MenuPerf] open\n",
        "[MenuPerf] first-paint: +12ms\n",
        "[MenuPerf] first-hydrate[clip 3] chunk=12/12: +112ms\n",
        "[MenuPerf] close: +112ms\n",
        "[MenuPerf] open\n",
        "[MenuPerf] first-hydrate[snippet 2] chunk=1/1: +0ms\n",
    };
    EXPECT_EQ(lines, expected);
    // The last opening was never closed, so its start time is still held.
    EXPECT_FALSE(timing.menuPerfOpenStartUptime() == std::nullopt);
}

}  // namespace
}  // namespace corvane::testing_rows
