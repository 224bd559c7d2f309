// The status menu mirrored into custom panel nodes: which items show, how each is presented, the
// commands they send, the action submenus as lazy children, and the cache's refresh.
#include <gtest/gtest.h>

#include "menu/menu_tags.h"
#include "mirror_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_custommenu {
namespace {

struct WholeHistory : MirrorFixture {
    WholeHistory() {
        history = textClips(3);
        history[1].pinned = true;
        history.push_back(imageClip(4, 30, 20));
        auto rich = textClip(5, "Bold words");
        rich.payloadItems = {
            PasteboardItem{{{PasteboardType::Rtf, Bytes{}}}},
            PasteboardItem{{{PasteboardType::Rtf, toBytes("{\\rtf1\\ansi {\\b Bold} words}")}}}};
        history.push_back(rich);
        history[0].text = "https://corvane.example/a";
        enableFolder(SmartFolderKind::links);
        folders[SmartFolderKind::links] = {history[0]};
        rootSnippets = {snippet(1, "Greeting", "Hello there")};
        auto mine = SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Kind regards")});
        mine.id = uuidOf(2001);
        groups = {mine};
    }
    static Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
};

TEST(MenuMirror, NodesOfRowsKeptBetweenBuildsAreWhatAFreshMirrorMakesAfterEveryKindOfChange) {
    // A panel whose builder keeps its snippet rows while the library stays (its nodes then taken from
    // the build before), compared after each change with a fresh panel that has never built.
    MirrorFixture kept;
    kept.libraryRevision = 1;
    kept.defaults.set("clipboardHistoryLimit", 4);
    kept.history = textClips(2);
    kept.rootSnippets = {snippet(1, "Greeting", "Hello there")};
    for (int i = 0; i < 100; ++i)
        kept.groups.push_back(SnippetGroup::make(
            "Group " + std::to_string(i),
            {snippet(2 + i % 40, "Reply " + std::to_string(i), "text " + std::to_string(i))}));
    const auto changeLibrary = [&kept] { ++*kept.libraryRevision; };
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"as built first", [] {}},
        {"a copy: the rows above grow",
         [&] { kept.history.insert(kept.history.begin(), textClip(50, "copy")); }},
        {"copies past the limit: as many rows above",
         [&] {
             for (int n = 51; n < 54; ++n) kept.history.insert(kept.history.begin(), textClip(n, "more"));
         }},
        {"a pin: a section comes above", [&] { kept.history[1].pinned = true; }},
        {"the pin taken back", [&] { kept.history[1].pinned = false; }},
        {"a group renamed",
         [&] {
             kept.groups[7].name = "Renamed";
             changeLibrary();
         }},
        {"a copy after the panel showed a group's rows",
         [&] { kept.history.insert(kept.history.begin(), textClip(55, "after")); }},
        {"every group gone",
         [&] {
             kept.groups.clear();
             changeLibrary();
         }},
    };
    for (const auto& step : steps) {
        step.change();
        const auto keptNodes = kept.refreshed();
        MirrorFixture fresh;
        fresh.defaults.set("clipboardHistoryLimit", 4);
        fresh.history = kept.history;
        fresh.rootSnippets = kept.rootSnippets;
        fresh.groups = kept.groups;
        EXPECT_EQ(kept.dumpNodes(keptNodes), fresh.dumpNodes(fresh.refreshed())) << step.name;
        // The panel opens a group's rows, as the next steps find them.
        if (keptNodes.size() > 20 && keptNodes[20].lazyChildrenAreSearched) keptNodes[20].childrenProvider();
    }
}

// A library of many groups under the clips: a copy adds a row above them, and the refresh mirrors that
// row alone. The groups' rows stay the nodes they were (their long titles the very strings mirrored
// first), each taking its new place's id, and the rows of a group opened before come under that id.
TEST(MenuMirror, ACopyAboveALargeLibraryMirrorsOnlyTheRowsItChanged) {
    MirrorFixture panel;
    panel.libraryRevision = 1;
    panel.history = textClips(2);
    for (int i = 0; i < 200; ++i)
        panel.groups.push_back(
            SnippetGroup::make("Group of replies number " + std::to_string(i),
                               {snippet(2 + i % 40, "Reply", "text " + std::to_string(i))}));
    const auto groupRows = [](const auto& nodes) {
        std::vector<const CustomMenuNode*> rows;
        for (const auto& node : nodes)
            if (node.lazyChildrenAreSearched && node.title.starts_with("Group ")) rows.push_back(&node);
        return rows;
    };
    const auto first = panel.refreshed();
    const auto before = groupRows(first);
    ASSERT_EQ(before.size(), 200u);
    const std::string openedId = before[3]->id;
    const auto openedRows = before[3]->childrenProvider();
    ASSERT_FALSE(openedRows.empty());
    EXPECT_TRUE(openedRows[0].id.starts_with(openedId + "-")) << openedRows[0].id;
    // The cache's own strings (the lists above are copies).
    std::vector<const char*> titles;
    for (const auto* row : groupRows(panel.controller->cachedCustomMenuNodes()))
        titles.push_back(row->title.data());

    panel.history.insert(panel.history.begin(), textClip(50, "a new copy"));
    const auto second = panel.refreshed();
    const auto after = groupRows(second);
    ASSERT_EQ(after.size(), before.size());
    const auto place = [](const CustomMenuNode& node) { return std::stoi(node.id.substr(5)); };
    const auto cached = groupRows(panel.controller->cachedCustomMenuNodes());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(cached[i]->title.data(), titles[i]) << cached[i]->title << " was mirrored again";
        // One row more above: every group row is one place further down.
        EXPECT_EQ(place(*after[i]), place(*before[i]) + 1) << after[i]->title;
    }
    const std::string movedId = after[3]->id;
    const auto movedRows = after[3]->childrenProvider();
    ASSERT_EQ(movedRows.size(), openedRows.size());
    for (const auto& row : movedRows) EXPECT_TRUE(row.id.starts_with(movedId + "-")) << row.id;
    // The nodes the panel was given before the move keep the ids they were made with.
    EXPECT_EQ(before[3]->childrenProvider()[0].id, openedRows[0].id);
    EXPECT_EQ(panel.dumpNodes(second), [&] {
        MirrorFixture fresh;
        fresh.history = panel.history;
        fresh.groups = panel.groups;
        return fresh.dumpNodes(fresh.refreshed());
    }());
}

// While the panel is switched off, a refresh (each copy brings one) builds nothing and lets the rows
// built before go; switched on again, it builds what a panel that was never off shows.
TEST(MenuMirror, NothingIsBuiltWhileThePanelIsSwitchedOff) {
    MirrorFixture panel;
    panel.history = textClips(3);
    panel.groups = {SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Kind regards")})};
    ASSERT_FALSE(panel.refreshed().empty());
    const int builds = panel.builds;

    panel.inUse = false;
    for (int n = 10; n < 13; ++n) {
        panel.history.insert(panel.history.begin(), textClip(n, "copied while off"));
        panel.controller->scheduleCustomMenuRefresh(false, false, 0.06);
        panel.loop.advance(1);
    }
    EXPECT_EQ(panel.builds, builds);
    EXPECT_TRUE(panel.controller->cachedCustomMenuNodes().empty());

    panel.inUse = true;
    const auto nodes = panel.refreshed();
    EXPECT_EQ(panel.builds, builds + 1);
    MirrorFixture fresh;
    fresh.history = panel.history;
    fresh.groups = panel.groups;
    EXPECT_EQ(panel.dumpNodes(nodes), fresh.dumpNodes(fresh.refreshed()));
}

TEST(MenuMirror, MirrorsTheMainVariantWithLazyActionSubmenus) {
    WholeHistory f;
    const auto nodes = f.refreshed();
    const std::vector<std::string> expected = {
        "root-0 Recent clips [header]",
        "root-1 https://corvane.example/a [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy "
        "key=Super+1",
        "root-2 clip 2 [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy key=Super+2",
        "root-3 clip 3 [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy key=Super+3",
        "root-4 Image · 30 × 20 [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy "
        "key=Super+4 png=30x20",
        "root-5 Bold words [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy key=Super+5",
        "root-6 Save clipboard as snippet [standard]",
        "root-7 ---",
        "root-8 Pinned clips [header]",
        "root-9 clip 2 [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet lazy",
        "root-10 ---",
        "root-11 Smart folders [header]",
        "root-12 Links (1) [standard]",
        "  root-12-0 https://corvane.example/a [standard] cmd=pasteRecentSnippet primary=pasteRecentSnippet "
        "lazy",
        "root-13 ---",
        "root-14 Snippets [header]",
        "root-15 Greeting [standard] cmd=pasteRootSnippet primary=pasteRootSnippet lazy",
        "root-16 Mine (1) [standard]",
        "  root-16-0 Sign-off [standard] cmd=pasteGroupSnippet primary=pasteGroupSnippet lazy",
        "  root-16-1 ---",
        "  root-16-2 Save clipboard to this group [standard]",
        "root-17 ---",
        "root-18 Achievements [standard] cmd=openAchievementsSettings",
        "root-19 Settings… [standard] cmd=openGeneralSettings key=Super+,",
        "root-20 Quit Corvane [standard] cmd=terminate key=Super+Q",
    };
    EXPECT_EQ(f.dumpNodes(nodes), expected);
    // The mirror is built from a fresh menu: the live status menu was never filled.
    EXPECT_EQ(f.menu->numberOfItems(), 0u);
}

TEST(MenuMirror, LazyChildrenAreTheActionSubmenuBuiltWhenOpened) {
    WholeHistory f;
    const auto nodes = f.refreshed();
    struct Case {
        std::string title;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Image · 30 × 20",
         {"root-4-lazy-0 Unknown app [header]",
          "root-4-lazy-2 Image · 30 × 20 [image] cmd=pasteRecentSnippetWithMode png=30x20",
          "root-4-lazy-3 Edit and paste… [option:paintbrush] cmd=pasteRecentSnippetWithMode"}},
        {"Bold words",
         {"root-5-lazy-2 Bold words [preview] cmd=pasteRecentSnippetWithMode rich=Bold words",
          "root-5-lazy-3 Paste as plain text [option:doc.plaintext] cmd=pasteRecentSnippetWithMode",
          "root-5-lazy-4 Edit and paste… [option:pencil] cmd=pasteRecentSnippetWithMode",
          "root-5-lazy-5 Paste and keep clipboard [option:clipboard] cmd=pasteRecentSnippetWithMode"}},
        {"Greeting",
         {"root-15-lazy-0 Greeting [preview] cmd=pasteRootSnippetWithMode",
          "root-15-lazy-1 Paste as plain text [option:doc.plaintext] cmd=pasteRootSnippetWithMode"}},
    };
    for (const auto& c : cases) {
        const auto* node = f.find(nodes, c.title);
        ASSERT_TRUE(node && node->childrenProvider) << c.title;
        const auto lines = f.dumpNodes(node->childrenProvider());
        for (const auto& want : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << c.title << ": " << want;
    }
}

TEST(MenuMirror, APreviewReadsOnlyTheStartOfALongHtmlDocument) {
    // Paragraphs of 100 bytes: the cut falls before the last one that starts within the limit.
    std::string html;
    while (html.size() < 200 * 1024) html += "<p>" + std::string(92, 'x') + "</p>\n";
    struct Case {
        const char* name;
        std::string document;
        std::size_t length;
    };
    std::string noTags(kHtmlPreviewMarkupLimit + 10, 'a');
    noTags.replace(kHtmlPreviewMarkupLimit - 1, 3, "\xE2\x82\xAC");  // a euro sign across the limit
    std::string utf16 = "\xFF\xFE" + std::string(kHtmlPreviewMarkupLimit + 11, 'a');
    const std::vector<Case> cases = {
        {"a short document is read whole", "<p>short</p>", 12},
        {"a long one up to its last tag within the limit", html, kHtmlPreviewMarkupLimit / 100 * 100},
        {"without tags, never inside a character", noTags, kHtmlPreviewMarkupLimit - 1},
        {"UTF-16 at a whole code unit", utf16, kHtmlPreviewMarkupLimit},
    };
    for (const auto& c : cases) {
        const auto prefix = htmlPreviewPrefix(c.document);
        EXPECT_EQ(prefix.size(), c.length) << c.name;
        EXPECT_EQ(std::string_view(c.document).substr(0, prefix.size()), prefix) << c.name;
    }

    // Through the mirror: a clip's submenu reads the start of its HTML, and the row itself reads none.
    WholeHistory f;
    auto clip = textClip(6, "Long page");
    clip.payloadItems = {PasteboardItem{{{PasteboardType::Html, Bytes(html.begin(), html.end())}}}};
    f.history.insert(f.history.begin(), clip);
    const auto nodes = f.refreshed();
    EXPECT_TRUE(f.html.documents().empty());
    const auto* row = f.find(nodes, "Long page");
    ASSERT_TRUE(row && row->childrenProvider);
    const auto children = row->childrenProvider();
    ASSERT_EQ(f.html.documents().size(), 1u);
    EXPECT_EQ(f.html.documents()[0], html.substr(0, kHtmlPreviewMarkupLimit / 100 * 100));
}

}  // namespace
}  // namespace corvane::testing_custommenu
