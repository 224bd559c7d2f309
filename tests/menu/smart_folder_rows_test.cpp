/*
 * Exercises SmartFolderRows built on a RowsFixture: the identifiers of its menu sources, the clips
 * a folder shows with its pins first, which snippets join the code and terminal folders, the smart
 * sort, the most-used threshold read from the stored settings, and the rows made for candidates in
 * compact and option mode. Each case makes a fresh fixture, so settings and folder pins never
 * carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_tags.h"
#include "menu/smart_folder_rows.h"
#include "platform/modifiers.h"
#include "rows_fixture.h"

namespace corvane {
namespace {

using namespace testing_rows;

// Each clip's text is a distinct link and its id encodes its number, so a test can read the number
// back from the id's last octet.
std::vector<RecentClipboardEntry> linkClips(int count, int firstId = 1) {
    std::vector<RecentClipboardEntry> out;
    for (int i = 0; i < count; ++i)
        out.push_back(textClip(firstId + i, "https://site.example/" + std::to_string(firstId + i)));
    return out;
}

TEST(SmartFolderRows, SourceIdentifiers) {
    const auto clip = textClip(1, "x");
    const auto s = snippet(2, "t", "y");
    const auto group = uuidOf(9);
    // The prefixes r:, s: and g: mark recent, root and group sources. Snippet 2 has the id
    // uuidOf(1002), and 1002 is 3EA in hex.
    EXPECT_EQ(SmartFolderMenuSource::recent(clip).id(), "r:00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(SmartFolderMenuSource::root(s).id(), "s:00000000-0000-4000-8000-0000000003EA");
    EXPECT_EQ(SmartFolderMenuSource::group(group, s).id(),
              "g:00000000-0000-4000-8000-000000000009|00000000-0000-4000-8000-0000000003EA");
}

TEST(SmartFolderRows, VisibleClipsPutFolderPinsFirstAndLimitTheOthers) {
    struct Case {
        std::optional<std::int64_t> limit;
        int clips;
        std::vector<int> folderPinned;  // clip numbers
        std::vector<int> expected;
    };
    // Absent and 0 give 5 clips, and negative limits act as 1. Folder-pinned clips come first and
    // do not count against the limit, so with a limit of 1 and all three pinned, all three show.
    const Case cases[] = {
        {std::nullopt, 8, {}, {1, 2, 3, 4, 5}},
        {0, 8, {}, {1, 2, 3, 4, 5}},
        {1, 8, {}, {1}},
        {-3, 8, {}, {1}},
        {2, 4, {3}, {3, 1, 2}},
        {5, 12, {2, 4, 6, 8, 9, 10, 12}, {2, 4, 6, 8, 9, 10, 12, 1, 3, 5, 7, 11}},
        {1, 3, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        if (c.limit) f.defaults.set("clipboardHistoryLimit", *c.limit);
        const auto clips = linkClips(c.clips);
        // Pins go under the clip's text in the links folder.
        for (int n : c.folderPinned) f.folderPins[SmartFolderKind::links].insert(clips[n - 1].text);
        auto rows = f.rows();
        SmartFolderRows folder(rows);
        std::vector<int> shown;
        for (const auto& e :
             folder.visibleSmartFolderClipboard({{SmartFolderKind::links, clips}}, SmartFolderKind::links))
            shown.push_back(e.id.octets()[15]);
        EXPECT_EQ(shown, c.expected) << c.limit.value_or(-99);
    }
    // 80 shows 50, an absent folder shows nothing.
    RowsFixture f;
    f.defaults.set("clipboardHistoryLimit", 80);
    auto rows = f.rows();
    SmartFolderRows folder(rows);
    EXPECT_EQ(
        folder.visibleSmartFolderClipboard({{SmartFolderKind::links, linkClips(60)}}, SmartFolderKind::links)
            .size(),
        50u);
    EXPECT_TRUE(folder.visibleSmartFolderClipboard({}, SmartFolderKind::links).empty());
}

TEST(SmartFolderRows, OnlyFolderPinsCountAndImagesPinByDigest) {
    RowsFixture f;
    // With a limit of 1, only a folder pin can add a row beyond the first clip.
    f.defaults.set("clipboardHistoryLimit", 1);
    auto mainPinned = textClip(1, "https://a.example");
    mainPinned.pinned = true;  // a pin in the main history plays no part here
    auto other = textClip(2, "https://b.example");
    auto picture = imageClip(3, 4, 4);
    picture.text = "https://b.example";  // the text of an image clip plays no part either
    f.folderPins[SmartFolderKind::images].insert(storageKeyFor("", picture.imagePNGData));
    auto rows = f.rows();
    SmartFolderRows folder(rows);
    const SmartFolderClipboard folders{{SmartFolderKind::links, {mainPinned, other}},
                                       {SmartFolderKind::images, {other, picture}}};
    // mainPinned shows only because it is first, not because of its pin in the history.
    auto links = folder.visibleSmartFolderClipboard(folders, SmartFolderKind::links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].id, mainPinned.id);
    auto images = folder.visibleSmartFolderClipboard(folders, SmartFolderKind::images);
    // The image pinned by its PNG digest comes first, ahead of other, even though both have the
    // same text.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].id, picture.id);
}

TEST(SmartFolderRows, SnippetCandidatesJoinOnlyTheCodeAndTerminalFolders) {
    const std::vector<Snippet> roots{
        snippet(1, "link", "https://corvane.example"),  snippet(2, "ls", "ls -la /tmp", 2),
        snippet(3, "json", R"({"a": 1, "b": [2, 3]})"), snippet(4, "blank", "  \n "),
        snippet(5, "sh", "git status --short", 5),
    };
    auto g1 = SnippetGroup::make("one", {snippet(6, "same", "docker ps -a", 9)});
    auto g2 = SnippetGroup::make("two", {snippet(7, "same", "docker ps -a", 1)});
    const std::vector<SnippetGroup> groups{g1, g2};
    // Renders candidates as root:title, or as group:title@ followed by the first four characters
    // of the group id, so the two groups' identical snippets can be told apart.
    auto describe = [](const std::vector<SmartFolderMenuCandidate>& candidates) {
        std::string out;
        for (const auto& c : candidates) {
            if (const auto* s = c.source.rootSnippet()) out += "root:" + s->title + " ";
            if (const auto* g = c.source.groupSnippet())
                out += "group:" + g->snippet.title + "@" + g->groupID.uuidString().substr(0, 4) + " ";
        }
        return out;
    };
    const auto g1p = g1.id.uuidString().substr(0, 4);
    const auto g2p = g2.id.uuidString().substr(0, 4);
    struct Case {
        SmartFolderKind kind;
        bool smartSorting;
        std::string expected;
    };
    // Links take no snippets and code takes only the JSON one. Terminal takes ls, sh and both
    // copies of same, and skips the blank snippet. Smart sorting moves sh (5 uses) ahead of ls
    // (2).
    const Case cases[] = {
        {SmartFolderKind::links, false, ""},
        {SmartFolderKind::code, false, "root:json "},
        {SmartFolderKind::terminalCommands, false,
         "root:ls root:sh group:same@" + g1p + " group:same@" + g2p + " "},
        {SmartFolderKind::terminalCommands, true,
         "root:sh root:ls group:same@" + g1p + " group:same@" + g2p + " "},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        f.defaults.set("smartSortingEnabled", c.smartSorting);
        auto rows = f.rows();
        SmartFolderRows folder(rows);
        const auto candidates = folder.smartFolderSnippetCandidates(c.kind, roots, groups);
        EXPECT_EQ(describe(candidates), c.expected) << rawValue(c.kind) << c.smartSorting;
    }
    // A group candidate carries the snippet's own use count, 9 here.
    const auto candidate = SmartFolderRows::groupSnippetCandidate(g1.snippets[0], g1.id);
    EXPECT_EQ(candidate.usageCount, 9);
}

TEST(SmartFolderRows, SmartOrderWithEqualCounts) {
    RowsFixture f;
    f.defaults.set("smartSortingEnabled", true);
    const std::vector<Snippet> library{snippet(1, "a", "x", 3), snippet(2, "b", "x", 5),
                                       snippet(3, "c", "x", 3), snippet(4, "d", "x", 2)};
    std::string order;
    for (const auto& s : f.rows().smartSortedSnippets(library)) order += s.title;
    // Higher counts come first and equal counts keep library order: b has 5, a and c have 3 each,
    // and d has 2.
    EXPECT_EQ(order, "bacd");
}

TEST(SmartFolderRows, MostUsedThresholdAndOrder) {
    auto clipWithUses = [](const char* uuid, std::int64_t uses) {
        auto e = textClip(0, std::string("https://u.example/") + uuid);
        e.id = *Uuid::parse(uuid);
        e.usageCount = uses;
        return e;
    };
    const auto a = clipWithUses("1B000000-0000-4000-8000-000000000000", 4);
    const auto b = clipWithUses("0A000000-0000-4000-8000-000000000000", 4);
    const auto c = clipWithUses("2C000000-0000-4000-8000-000000000000", 3);
    const auto d = clipWithUses("3D000000-0000-4000-8000-000000000000", 2);
    const auto e = clipWithUses("4E000000-0000-4000-8000-000000000000", 9);
    const auto g = clipWithUses("5F000000-0000-4000-8000-000000000000", 1);
    struct Case {
        std::optional<DefaultsValue> enabled;
        std::optional<std::int64_t> threshold;
        std::vector<RecentClipboardEntry> list;
        std::string expected;  // first two hex digits of each row's UUID
    };
    // Absent and 0 thresholds both admit the 3-use clip and drop the 2-use one. A threshold of 1
    // admits a single use, and -5 acts the same way. 200 keeps out even 9 uses. With a threshold
    // of 3, b comes before a on equal counts, in the order of their ids, and c is not among the
    // three rows shown. Switching the section off empties it.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {c, d}, "2C "},
        {std::nullopt, 0, {c, d, g}, "2C "},
        {std::nullopt, 1, {d, g}, "3D 5F "},
        {std::nullopt, -5, {g}, "5F "},
        {std::nullopt, 200, {e, a}, ""},
        {true, 3, {a, b, c, d, e}, "4E 0A 1B "},
        {false, 3, {a, b, c, d, e}, ""},
    };
    for (const auto& cs : cases) {
        RowsFixture f;
        if (cs.enabled) f.defaults.set("smartFolderMostUsedEnabled", *cs.enabled);
        if (cs.threshold) f.defaults.set("smartFolderMostUsedThreshold", *cs.threshold);
        auto rows = f.rows();
        SmartFolderRows folder(rows);
        const SmartFolderClipboard folders{{SmartFolderKind::links, cs.list}};
        std::string shown;
        for (const auto& cand : folder.mostUsedCandidates(folders, SmartFolderKind::links))
            shown += cand.source.recentEntry()->id.uuidString().substr(0, 2) + " ";
        EXPECT_EQ(shown, cs.expected) << cs.threshold.value_or(-99);
        // Each shown entry adds three characters, so this checks that the ID set has as many
        // members as there are candidates.
        EXPECT_EQ(folder.mostUsedRecentEntryIDs(folders, SmartFolderKind::links).size(), shown.size() / 3);
    }
    // A clip far beyond the visible limit still enters the section.
    RowsFixture f;
    f.defaults.set("clipboardHistoryLimit", 1);
    auto rows = f.rows();
    SmartFolderRows folder(rows);
    auto list = linkClips(10);
    // Only the tenth clip has any uses (7), and it is found even though the visible limit is 1.
    list.back().usageCount = 7;
    const auto ids = folder.mostUsedRecentEntryIDs({{SmartFolderKind::links, list}}, SmartFolderKind::links);
    EXPECT_EQ(ids, std::set<Uuid>{list.back().id});
}

TEST(SmartFolderRows, CompactAndOptionModeRows) {
    RowsFixture f;
    auto hooks = f.baseHooks();
    // Every clip row gets the same asset name, so clip rows (clip-image) can be told apart from
    // snippet rows, whose image has no asset name.
    hooks.menuImage = [](const RecentClipboardEntry&, std::optional<SmartFolderKind>) {
        ImageRef image;
        image.assetName = "clip-image";
        return image;
    };
    auto rows = f.rows(hooks);
    SmartFolderRows folder(rows);
    auto longClip = textClip(1, "card 4111 1111 1111 1111 and some more words to pass forty");
    longClip.usageCount = 5;
    const auto s = snippet(2, "Root snippet", "echo root");
    const auto group = uuidOf(50);

    struct Case {
        SmartFolderMenuCandidate candidate;
        std::uint64_t flags;
        std::string title;
        MenuAction action;
        std::string identifier;
        std::string toolTip;
        std::string image;
    };
    const auto clipId = longClip.id.uuidString();
    const auto sid = s.id.uuidString();
    // The clip row is keyed smartRecent:links with the clip id, the Control-held root row reads
    // Edit:, and the group row joins the group and snippet ids with a bar.
    const std::vector<Case> cases = {
        {{SmartFolderMenuSource::recent(longClip), 5},
         0,
         rows.menuTitle(longClip),
         MenuAction::pasteRecentSnippet,
         "smartRecent:links|" + clipId,
         rows.clipToolTip(longClip),
         "clip-image"},
        {{SmartFolderMenuSource::root(s), 0},
         ModifierFlag::Control,
         "Edit: Root snippet",
         MenuAction::pasteRootSnippet,
         sid,
         "echo root",
         ""},
        {SmartFolderRows::groupSnippetCandidate(s, group), 0, "Root snippet", MenuAction::pasteGroupSnippet,
         group.uuidString() + "|" + sid, "echo root", ""},
    };
    for (const auto& c : cases) {
        // The last argument is false here and true for mostUsedMenuItems below; with false, every
        // case gets a compact row with no submenu.
        auto item = folder.makeSmartFolderMenuItem(c.candidate, SmartFolderKind::links, c.flags, false);
        EXPECT_EQ(item->title(), c.title);
        EXPECT_EQ(item->action(), c.action);
        EXPECT_EQ(item->representedString(), c.identifier);
        EXPECT_EQ(item->toolTip(), c.toolTip);
        EXPECT_EQ(item->image().assetName, c.image);
        EXPECT_EQ(item->tag(), entryItemTag);
        EXPECT_TRUE(item->keyEquivalent().empty());
        EXPECT_FALSE(item->hasSubmenu());
    }
    // The clip's long text is cut to a title of 40 graphemes.
    EXPECT_EQ(graphemeCount(rows.menuTitle(longClip)), 40u);
    EXPECT_NE(rows.clipToolTip(longClip), longClip.text);  // masked

    // Option mode: the full clip row, no smart-recent prefix, pin rows on the folder's pins.
    const SmartFolderClipboard folders{{SmartFolderKind::links, {longClip}}};
    // The clip's 5 uses pass the default threshold, so the section holds it as a single row with a
    // submenu.
    const auto items = folder.mostUsedMenuItems(folders, SmartFolderKind::links, 0, true);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]->hasSubmenu());
    for (const auto& row : items[0]->submenu()->items()) {
        const auto id = row->representedString().value_or("");
        EXPECT_FALSE(id.starts_with("smartRecent:")) << id;
        EXPECT_TRUE(row->keyEquivalent().empty());
    }
    // The last submenu row is keyed links| plus the clip id.
    EXPECT_EQ(items[0]->submenu()->items().back()->representedString(), "links|" + clipId);
}

}  // namespace
}  // namespace corvane
