/*
 * Checks how the menu rows shape the clip history and the snippet library: the history limit that
 * splits visible from overflow clips, pinning with expiry and folder pins, clip and image titles,
 * and the ordering and hiding of snippets. Each case writes its settings into a fresh
 * RowsFixture's defaults and then calls f.rows(), so a setting reaches only rows made after it is
 * written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rows_fixture.h"

namespace corvane {
namespace {

using namespace testing_rows;

// Builds count text clips with ids 1 to count and texts "clip 1", "clip 2" and so on; a count of 0
// gives an empty history.
std::vector<RecentClipboardEntry> historyOf(int count) {
    std::vector<RecentClipboardEntry> out;
    for (int i = 0; i < count; ++i) out.push_back(textClip(i + 1, "clip " + std::to_string(i + 1)));
    return out;
}

// As the cases show, an absent clipboardHistoryLimit or 0 gives 5 visible clips, a negative value
// gives 1, and a value above 50 is held at 50, so 80 over 60 clips shows 50 and overflows 10. A
// limit larger than the history shows all of it with no overflow.
TEST(ClipMenuLists, HistoryLimitSplitsVisibleAndOverflow) {
    struct Case {
        std::optional<std::int64_t> stored;
        int historySize;
        std::size_t visible;
        std::size_t overflow;
    };
    const Case cases[] = {
        {std::nullopt, 60, 5, 55}, {0, 60, 5, 55}, {-3, 60, 1, 59},
        {80, 60, 50, 10},          {1, 60, 1, 59}, {5, 3, 3, 0},
        {50, 50, 50, 0},           {10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        // The key is written only for cases with a value, so the nullopt case reads an absent key
        // rather than a stored 0.
        if (c.stored) f.defaults.set("clipboardHistoryLimit", *c.stored);
        auto rows = f.rows();
        const auto history = historyOf(c.historySize);
        const auto visible = rows.visibleRecentClipboard(history);
        const auto overflow = rows.overflowRecentClipboard(history);
        ASSERT_EQ(visible.size(), c.visible) << (c.stored ? *c.stored : -999);
        ASSERT_EQ(overflow.size(), c.overflow);
        if (!visible.empty()) {
            EXPECT_EQ(visible.front().id, history.front().id);
        }
        if (!overflow.empty()) {
            // Overflow starts right after the visible clips: with 60 clips and 5 visible it begins
            // at history[5].
            EXPECT_EQ(overflow.front().id, history[c.visible].id);
        }
    }
}

// In the main history a clip counts as pinned while its flag is set and any pinnedUntil is still
// after kNow; the links folder's own pin list holds only the text of permanent.
TEST(ClipMenuLists, PinnedClipsAndTheirExpiry) {
    RowsFixture f;
    f.folderPins[SmartFolderKind::links] = {"https://a.example"};
    auto rows = f.rows();
    auto permanent = textClip(1, "https://a.example");
    permanent.pinned = true;
    auto expired = textClip(2, "two");
    expired.pinned = true;
    expired.pinnedUntil = kNow.adding(-1);  // still flagged, but its time is over
    auto hour = textClip(3, "three");
    hour.pinned = true;
    hour.pinnedUntil = kNow.adding(3600);
    auto loose = textClip(4, "four");
    const std::vector<RecentClipboardEntry> history{permanent, expired, hour, loose};

    // Order follows the history, and the expired pin and the unpinned clip are dropped, leaving
    // ids 1 and 3.
    const auto pinned = rows.pinnedRecentClipboard(history);
    ASSERT_EQ(pinned.size(), 2u);
    EXPECT_EQ(pinned[0].id, permanent.id);
    EXPECT_EQ(pinned[1].id, hour.id);
    EXPECT_FALSE(rows.isPinned(expired, std::nullopt));
    EXPECT_FALSE(rows.isPinned(loose, std::nullopt));
    // Inside a folder only the folder's own pins count, whatever the main history says.
    EXPECT_TRUE(rows.isPinned(permanent, SmartFolderKind::links));
    EXPECT_FALSE(rows.isPinned(hour, SmartFolderKind::links));
}

// With masking on, a literal backslash-n pair becomes a space while a real line break stays, and
// surrounding whitespace is trimmed; with masking off a card number stays readable.
TEST(ClipMenuLists, ClipTitles) {
    struct Case {
        std::string text;
        bool masking;
        std::string title;
    };
    const std::string fortyOne = "The quick brown fox jumps over a lazy dog";
    const Case cases[] = {
        {"a\\nb", true, "a b"},
        {"a\nb", true, "a\nb"},  // a real line break stays
        {"  \n padded \t\n", true, "padded"},
        {"card 4111 1111 1111 1111", false, "card 4111 1111 1111 1111"},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        f.defaults.set("sensitiveDataMaskingEnabled", c.masking);
        EXPECT_EQ(f.rows().menuTitle(textClip(1, c.text)), c.title) << c.text;
    }
    // A 41-character text keeps its first 29 and last 10 characters.
    RowsFixture f;
    const auto title = f.rows().menuTitle(textClip(1, fortyOne));
    // 29 head characters, the ellipsis and substr(31), the last 10 of the 41, make a 40-character
    // title.
    EXPECT_EQ(title, fortyOne.substr(0, 29) + "\u2026" + fortyOne.substr(31));

    // Masking is on when the key is absent, and changes the title at the next call.
    const auto card = textClip(2, "4111 1111 1111 1111");
    EXPECT_NE(f.rows().menuTitle(card), card.text);
    f.defaults.set("sensitiveDataMaskingEnabled", false);
    EXPECT_EQ(f.rows().menuTitle(card), card.text);
}

// However a clip's text is made, its title holds at most 40 characters of at most
// kShownClusterCodePoints code points each, masked or not; its tool tip holds the shown head and tail
// with the same characters.
TEST(ClipMenuLists, TitlesOfPathologicalTextsStayBounded) {
    // Returns base followed by count copies of piece; with an empty base it just repeats the
    // piece.
    const auto repeated = [](const std::string& base, const std::string& piece, std::size_t count) {
        std::string out = base;
        for (std::size_t i = 0; i < count; ++i) out += piece;
        return out;
    };
    // U+0301 is a combining acute accent, so each copy joins the grapheme cluster before it.
    const std::string acute = "\u0301";
    // In these expected titles every cluster is cut to 32 code points: "a" with 31 accents, a line
    // break, then a tail of 32 accents; each of the ten 5001-code-point clusters keeps its "o" and
    // 31 accents. The long line keeps 29 head and 10 tail characters.
    const struct {
        const char* what;
        std::string text;
        std::string title;
    } cases[] = {
        // The head and the tail of the text shown, each cluster cut.
        {"one letter under a million combining accents", repeated("a", acute, 1'000'000),
         repeated("a", acute, 31) + "\n" + repeated("", acute, 32)},
        {"one huge line", std::string(3'000'000, 'w'),
         std::string(29, 'w') + "\u2026" + std::string(10, 'w')},
        {"huge grapheme clusters", repeated("", repeated("o", acute, 5000), 10),
         repeated("", repeated("o", acute, 31), 10)},
    };
    // Both masking settings must give the same bounded title and tool tip.
    for (const bool masking : {false, true}) {
        RowsFixture f;
        f.defaults.set("sensitiveDataMaskingEnabled", masking);
        const auto rows = f.rows();
        int id = 0;
        for (const auto& c : cases) {
            const auto clip = textClip(++id, c.text);
            EXPECT_EQ(rows.menuTitle(clip), c.title) << c.what << (masking ? ", masked" : "");
            // The tool tip shows the head and tail of the text, each cluster cut the same way.
            const std::string tip = rows.clipToolTip(clip);
            EXPECT_EQ(tip, withBoundedClusters(shownText(c.text))) << c.what << (masking ? ", masked" : "");
            EXPECT_EQ(rows.clipToolTip(clip), tip) << c.what;
        }
    }
}

// Both broken clips were made as 4 × 4 images, yet once the PNG data is replaced by text or cut to
// its first 20 bytes the size is gone and the title is the word alone.
TEST(ClipMenuLists, ImageTitlesShowThePixelSizeOrTheWordAlone) {
    RowsFixture f;
    auto rows = f.rows();
    EXPECT_EQ(rows.menuTitle(imageClip(1, 800, 600)), "Image \u00B7 800 \u00D7 600");
    EXPECT_EQ(rows.menuTitle(imageClip(1, 1, 1)), "Image \u00B7 1 \u00D7 1");
    auto broken = imageClip(2, 4, 4);
    broken.imagePNGData = bytesFromString("not a picture at all, not even close to one");
    EXPECT_EQ(rows.menuTitle(broken), "Image");
    auto truncated = imageClip(3, 4, 4);
    Bytes head(truncated.imagePNGData->begin(), truncated.imagePNGData->end());
    head.resize(20);
    truncated.imagePNGData = head;
    EXPECT_EQ(rows.menuTitle(truncated), "Image");
}

// Off by default, smart sorting keeps library order. Switched on, a larger fourth snippet()
// argument comes first and the tie at 2 keeps "a" before "c", giving "bac"; menuOrderedSnippets
// uses the same order.
TEST(ClipMenuLists, SmartSortingIsStableAndOnlyWhenSwitchedOn) {
    const std::vector<Snippet> library{snippet(1, "a", "x", 2), snippet(2, "b", "y", 5),
                                       snippet(3, "c", "z", 2)};
    auto titles = [](const std::vector<Snippet>& list) {
        std::string out;
        for (const auto& s : list) out += s.title;
        return out;
    };
    RowsFixture f;
    EXPECT_EQ(titles(f.rows().smartSortedSnippets(library)), "abc");
    f.defaults.set("smartSortingEnabled", true);
    EXPECT_EQ(titles(f.rows().smartSortedSnippets(library)), "bac");
    EXPECT_EQ(titles(f.rows().menuOrderedSnippets(library)), "bac");
}

// smartFolderCodeEnabled removes the JSON snippet and smartFolderTerminalCommandsEnabled the shell
// command; the note and the whitespace-only snippet stay in every case.
TEST(ClipMenuLists, SnippetsThatASmartFolderListsLeaveTheSnippetSectionsOnlyWhileItIsOn) {
    const std::vector<Snippet> library{
        snippet(1, "note", "Meeting notes for Monday"),
        snippet(2, "shell", "git status --short"),
        snippet(3, "json", R"({"name": "corvane", "size": 3})"),
        snippet(4, "blank", "   "),
    };
    struct Case {
        bool codeOn;
        bool terminalOn;
        std::string titles;
    };
    const Case cases[] = {
        {true, true, "note blank "},
        {false, true, "note json blank "},
        {true, false, "note shell blank "},
        {false, false, "note shell json blank "},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        f.defaults.set("smartFolderCodeEnabled", c.codeOn);
        f.defaults.set("smartFolderTerminalCommandsEnabled", c.terminalOn);
        std::string titles;
        for (const auto& s : f.rows().menuOrderedSnippets(library)) titles += s.title + " ";
        EXPECT_EQ(titles, c.titles) << c.codeOn << c.terminalOn;
    }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using namespace testing_rows;

// Three snippets with two distinct texts over two menu builds call the counting wrapper twice, so
// tags are worked out once per text and kept across builds.
TEST(ClipMenuLists, SnippetTagsAreKeptByTextAndEqualFreshOnes) {
    RowsFixture f;
    int detections = 0;
    auto hooks = f.baseHooks();
    // The original hook is copied before being replaced so the wrapper can forward to it without
    // calling itself.
    auto detect = hooks.detectAutoTags;
    hooks.detectAutoTags = [&](const std::string& text) {
        ++detections;
        return detect(text);
    };
    auto rows = f.rows(hooks);
    const std::vector<Snippet> library{snippet(1, "a", "ls -la"), snippet(2, "b", "ls -la"),
                                       snippet(3, "c", "hi")};
    const auto first = rows.menuOrderedSnippets(library);
    const auto second = rows.menuOrderedSnippets(library);
    EXPECT_EQ(detections, 2);  // one per distinct text
    ASSERT_EQ(first.size(), second.size());
    // detect is called directly, outside the wrapper, so these checks leave detections unchanged.
    for (const auto& s : library) EXPECT_EQ(rows.snippetTags(s.text), detect(s.text)) << s.text;
}

}  // namespace
}  // namespace corvane
