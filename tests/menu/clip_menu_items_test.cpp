/*
 * Tests for the recent-clip and snippet rows that RowsFixture builds. Each test swaps some hooks
 * for lambdas, builds one row through makeRecentClipMenuItem or the snippet makers, and checks the
 * row's submenu. Most tests do this by flattening the row with dump and comparing it against text
 * in which sym writes each "#ID" as the clip's id. Others pick single rows by position or read
 * what a hook was handed. The submenu order they rely on is the source line, a separator, the
 * paste rows, any hook rows, then the pin rows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "menu/menu_tags.h"
#include "platform/modifiers.h"
#include "rows_fixture.h"

namespace corvane {
namespace {

using namespace testing_rows;

// One line per row: indentation for the submenu, the title, then what differs from a plain row.
std::string dump(const MenuItem& item, int depth = 0) {
    // Indentation is two spaces per level of depth. A separator prints only "---" and returns at
    // once, so it never shows a submenu or any attributes.
    std::ostringstream out;
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.isSeparatorItem()) {
        out << "---\n";
        return out.str();
    }
    out << item.title();
    // A zero tag is left out, so the parent row's line shows no tag; only the paste row shows
    // 4101.
    if (item.tag()) out << " tag=" << item.tag();
    if (auto id = item.representedString()) out << " id=" << *id;
    if (auto key = shortcutDisplayString(item)) out << " key=" << *key;
    if (!item.image().assetName.empty()) out << " image=" << item.image().assetName;
    if (!item.isEnabled()) out << " disabled";
    out << "\n";
    // Submenu rows are dumped one level deeper. For a clip row that gives the indented lines of
    // the expected strings.
    if (item.submenu())
        for (const auto& row : item.submenu()->items()) out << dump(*row, depth + 1);
    return out.str();
}

std::string sym(const std::string& text, const Uuid& id) {
    std::string out = text;
    const auto idText = id.uuidString();
    // Every "#ID" is replaced, so "#ID|normal" becomes the id's text followed by "|normal".
    for (auto at = out.find("#ID"); at != std::string::npos; at = out.find("#ID")) out.replace(at, 3, idText);
    return out;
}

TEST(ClipMenuItems, DumpsOfBuiltClipRows) {
    RowsFixture f;
    // Pinning the link's text in the links folder is what gives the third case an "Unpin" row and
    // pin ids prefixed with "links|".
    f.folderPins[SmartFolderKind::links] = {"https://corvane.example/docs"};
    auto hooks = f.baseHooks();
    // With a known source line, the dump shows "Editor line" for the named clip and "? line" for
    // clips with no source app name.
    hooks.sourceLine = [](const RecentClipboardEntry& e) { return e.sourceAppName.value_or("?") + " line"; };
    auto rows = f.rows(hooks);

    auto text = textClip(1, "hello world");
    text.sourceAppName = "Editor";
    auto image = imageClip(2, 640, 480);
    auto link = textClip(3, "https://corvane.example/docs");

    struct Case {
        const char* label;
        RecentClipboardEntry entry;
        std::optional<int> index;
        std::uint64_t flags;
        std::optional<SmartFolderKind> kind;
        std::string expected;
    };
    // Index 0 gives Super+1 and index 9 gives Super+0. The image clip has no plain-text row. The
    // smart-folder case has no key because its index is empty. Holding Control adds "Edit: " to
    // the paste title and drops the key.
    const std::vector<Case> cases = {
        {"text clip", text, 0, 0, std::nullopt,
         "hello world\n"
         "  Editor line disabled\n"
         "  ---\n"
         "  hello world tag=4101 id=#ID|normal key=Super+1\n"
         "  Paste as plain text id=#ID|plainText\n"
         "  Edit and paste… id=#ID|withEdit\n"
         "  Paste and keep clipboard id=#ID|keepClipboard\n"
         "  Pin to top id=#ID image=pin\n"
         "  Pin for an hour id=#ID image=clock\n"
         "  Pin for a day id=#ID image=calendar\n"},
        {"image clip", image, 9, 0, std::nullopt,
         "Image · 640 × 480\n"
         "  ? line disabled\n"
         "  ---\n"
         "  Image · 640 × 480 tag=4101 id=#ID|normal key=Super+0\n"
         "  Edit and paste… id=#ID|withEdit\n"
         "  Paste and keep clipboard id=#ID|keepClipboard\n"
         "  Pin to top id=#ID image=pin\n"
         "  Pin for an hour id=#ID image=clock\n"
         "  Pin for a day id=#ID image=calendar\n"},
        {"clip in a smart folder", link, std::nullopt, 0, SmartFolderKind::links,
         "https://corvane.example/docs\n"
         "  ? line disabled\n"
         "  ---\n"
         "  https://corvane.example/docs tag=4101 id=#ID|normal\n"
         "  Paste as plain text id=#ID|plainText\n"
         "  Edit and paste… id=#ID|withEdit\n"
         "  Paste and keep clipboard id=#ID|keepClipboard\n"
         "  Unpin id=links|#ID image=pin.slash\n"
         "  Pin for an hour id=links|#ID image=clock\n"
         "  Pin for a day id=links|#ID image=calendar\n"},
        {"control held", text, 10, ModifierFlag::Control, std::nullopt,
         "hello world\n"
         "  Editor line disabled\n"
         "  ---\n"
         "  Edit: hello world tag=4101 id=#ID|normal\n"
         "  Paste as plain text id=#ID|plainText\n"
         "  Edit and paste… id=#ID|withEdit\n"
         "  Paste and keep clipboard id=#ID|keepClipboard\n"
         "  Pin to top id=#ID image=pin\n"
         "  Pin for an hour id=#ID image=clock\n"
         "  Pin for a day id=#ID image=calendar\n"},
    };
    for (const auto& c : cases) {
        auto item = rows.makeRecentClipMenuItem(c.entry, rows.menuTitle(c.entry), c.index, c.flags, c.kind);
        EXPECT_EQ(dump(*item), sym(c.expected, c.entry.id)) << c.label;
        // The parent carries tag 0 while its paste row carries 4101.
        EXPECT_EQ(item->tag(), 0) << c.label;  // the parent of an action submenu carries no tag
    }
}

// Which hooks add rows, and the separators that must follow: rows of recognised text (R), context
// actions (C) and layout variants (V), and whether the text has variants at all.
TEST(ClipMenuItems, SeparatorsBetweenTheActionSections) {
    struct Case {
        bool recognised;
        bool context;
        bool variants;
        std::optional<SmartFolderKind> kind;
        std::string expected;  // the rows between the last paste row and the pin rows
    };
    // R and C are followed by one separator, and so is V. When both C and V are present, each gets
    // its own separator. R followed directly by V gets none between them. With a smart folder, no
    // V rows appear even when variants exist.
    const Case cases[] = {
        {false, false, false, std::nullopt, ""},
        {true, false, false, std::nullopt, "R|---|"},
        {false, true, false, std::nullopt, "C|---|"},
        {false, false, true, std::nullopt, "V|---|"},
        {false, true, true, std::nullopt, "C|---|V|---|"},
        {true, true, true, std::nullopt, "R|C|---|V|---|"},
        {true, false, true, std::nullopt, "R|V|---|"},
        {false, false, false, SmartFolderKind::links, ""},
        {true, false, true, SmartFolderKind::links, "R|---|"},
        {false, true, true, SmartFolderKind::links, "C|---|"},
    };
    for (const auto& c : cases) {
        RowsFixture f;
        auto hooks = f.baseHooks();
        // Builds a hook that adds a row titled with the letter when asked to, and returns whether
        // it did. The builder uses that return value when placing separators.
        auto adder = [](bool adds, const char* title) {
            return [adds, title](Menu& menu) {
                if (adds) menu.addItem(MenuItem::make(title));
                return adds;
            };
        };
        // Each hook ignores its text arguments and only adds its letter row.
        hooks.imageOCRMenuSection = [add = adder(c.recognised, "R")](const AnalysisText&, Menu& m) {
            return add(m);
        };
        hooks.appendContextActions = [add = adder(c.context, "C")](
                                         Menu& m, const std::string&, const std::string&,
                                         const ContextActionSelectors&) { return add(m); };
        // Whether variants exist is asked separately from adding them, so both hooks are set from
        // the same flag.
        hooks.hasKeyboardLayoutVariants = [v = c.variants](const std::string&) { return v; };
        hooks.keyboardVariantMenuItems = [add = adder(c.variants, "V")](Menu& m, const std::string&) {
            return add(m);
        };
        auto rows = f.rows(hooks);
        auto item = rows.makeRecentClipMenuItem(textClip(1, "ghbdtn"), "ghbdtn", std::nullopt, 0, c.kind);
        std::string middle;
        const auto& items = item->submenu()->items();
        // Index 6 is the first row after the source line, the separator and the four paste rows.
        // Stopping three short of the end leaves out the three pin rows.
        for (std::size_t i = 6; i + 3 < items.size(); ++i)
            middle += (items[i]->isSeparatorItem() ? std::string("---") : items[i]->title()) + "|";
        EXPECT_EQ(middle, c.expected) << c.recognised << c.context << c.variants << c.kind.has_value();
    }
}

TEST(ClipMenuItems, TheContextActionsGetTheClipTextAndItsRecognisedText) {
    RowsFixture f;
    auto hooks = f.baseHooks();
    std::string seenText, seenId;
    MenuAction seenAction = MenuAction::terminate;
    // The padding and trailing newline show that the recognised text is trimmed before it is
    // passed on.
    hooks.analysisText = [](const RecentClipboardEntry&) {
        return AnalysisText{"  call +1 555 0100 \n", false};
    };
    hooks.appendContextActions = [&](Menu&, const std::string& text, const std::string& id,
                                     const ContextActionSelectors& selectors) {
        seenText = text;
        seenId = id;
        // The selectors for a recent clip carry the recent-clip action, callRecentPhoneNumber.
        seenAction = selectors.callPhoneNumber;
        return false;
    };
    auto clip = textClip(4, "\n see https://a.example  ");
    f.rows(hooks).makeRecentClipMenuItem(clip, "t", std::nullopt, 0, std::nullopt);
    EXPECT_EQ(seenText, "see https://a.example\ncall +1 555 0100");
    EXPECT_EQ(seenId, clip.id.uuidString());
    EXPECT_EQ(seenAction, MenuAction::callRecentPhoneNumber);
}

TEST(ClipMenuItems, SnippetRows) {
    RowsFixture f;
    auto rows = f.rows();
    const auto group = uuidOf(77);
    // The title is over forty characters, so the paste row shortens it in the middle, as
    // "…characters" shows, while the parent keeps the full title.
    auto s = snippet(1, "Greeting that is longer than forty characters", "Hello,\n  world");
    // Caps Lock is in the mask so that the check at 687 can show it is dropped.
    s.customShortcut = SnippetShortcut{"K", ModifierFlag::Command | ModifierFlag::CapsLock};

    // Snippet rows have no source line, separator or pin rows, so their paste row is itemAt(0).
    auto root = rows.makeRootSnippetMenuItem(s, 0, rowShortcut(s.customShortcut));
    // The Control flag gives the "Edit: " prefix and no key. The group id comes before the snippet
    // id in every represented string.
    auto grouped = rows.makeGroupSnippetMenuItem(group, s, ModifierFlag::Control, std::nullopt);
    const auto sid = s.id.uuidString();
    const auto gid = group.uuidString();
    EXPECT_EQ(dump(*root),
              "Greeting that is longer than forty characters\n"
              "  Greeting that is longer than …characters tag=4101 id=" +
                  sid +
                  "|normal key=Super+K\n"
                  "  Paste as plain text id=" +
                  sid +
                  "|plainText\n"
                  "  Edit and paste… id=" +
                  sid +
                  "|withEdit\n"
                  "  Paste and keep clipboard id=" +
                  sid + "|keepClipboard\n");
    EXPECT_EQ(dump(*grouped),
              "Greeting that is longer than forty characters\n"
              "  Edit: Greeting that is longer than …characters tag=4101 id=" +
                  gid + "|" + sid +
                  "|normal\n"
                  "  Paste as plain text id=" +
                  gid + "|" + sid +
                  "|plainText\n"
                  "  Edit and paste… id=" +
                  gid + "|" + sid +
                  "|withEdit\n"
                  "  Paste and keep clipboard id=" +
                  gid + "|" + sid + "|keepClipboard\n");
    const auto& paste = *root->submenu()->itemAt(0);
    // The shortcut's "K" becomes the lower-case key equivalent "k".
    EXPECT_EQ(paste.keyEquivalent(), "k");
    EXPECT_EQ(paste.keyEquivalentModifierMask(), ModifierFlag::Command);  // Caps Lock does not survive
    EXPECT_EQ(paste.toolTip(), "Hello,\n  world");
    EXPECT_EQ(paste.action(), MenuAction::pasteRootSnippetWithMode);
    EXPECT_EQ(grouped->submenu()->itemAt(0)->action(), MenuAction::pasteGroupSnippetWithMode);
}

TEST(ClipMenuItems, ShortcutKeysOfTheVisibleClips) {
    RowsFixture f;
    auto rows = f.rows();
    struct Case {
        std::optional<int> index;
        std::string key;
    };
    // Indexes 0 to 8 map to keys 1 to 9, and index 9 maps to 0. Index 10, -1 and no index get no
    // key and an empty mask.
    const Case cases[] = {{0, "1"}, {8, "9"}, {9, "0"}, {10, ""}, {std::nullopt, ""}, {-1, ""}};
    for (const auto& c : cases) {
        auto item = rows.makeRecentClipMenuItem(textClip(1, "x"), "x", c.index, 0, std::nullopt);
        // The paste row is third, after the source line and the separator.
        const auto& paste = *item->submenu()->itemAt(2);
        EXPECT_EQ(paste.keyEquivalent(), c.key) << c.index.value_or(-99);
        EXPECT_EQ(paste.keyEquivalentModifierMask(), c.key.empty() ? 0 : ModifierFlag::Command);
    }
}

TEST(ClipMenuItems, ShortcutDisplayString) {
    struct Case {
        std::string key;
        std::uint64_t mask;
        std::optional<std::string> expected;
    };
    // The full device-independent mask lists the modifiers as Ctrl, Alt, Super, Shift. Keys are
    // shown in upper case. An empty key gives no string even when the mask is set.
    const Case cases[] = {
        {"1", ModifierFlag::Command, "Super+1"},
        {"v", ModifierFlag::Control | ModifierFlag::Shift, "Ctrl+Shift+V"},
        {"k", ModifierFlag::DeviceIndependentMask, "Ctrl+Alt+Super+Shift+K"},
        {"", ModifierFlag::Command, std::nullopt},
    };
    for (const auto& c : cases) {
        auto item = MenuItem::make("row");
        item->setKeyEquivalent(c.key);
        item->setKeyEquivalentModifierMask(c.mask);
        EXPECT_EQ(shortcutDisplayString(*item), c.expected) << c.key;
    }
}

TEST(ClipMenuItems, ToolTipsMaskTextClipsOnly) {
    RowsFixture f;
    auto card = textClip(1, "4111 1111 1111 1111");
    auto tip = [&] {
        auto item = f.rows().makeRecentClipMenuItem(card, "t", std::nullopt, 0, std::nullopt);
        // The paste row's tool tip is dereferenced directly, so the test expects every text clip
        // row to have one.
        return *item->submenu()->itemAt(2)->toolTip();
    };
    EXPECT_NE(tip(), card.text);
    // Turning the masking default off makes the tool tip the clip's raw card number.
    f.defaults.set("sensitiveDataMaskingEnabled", false);
    EXPECT_EQ(tip(), card.text);
}

}  // namespace
}  // namespace corvane
