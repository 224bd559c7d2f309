// The clip and snippet rows' actions: what each represented object pastes and what it counts, and the
// shortcuts typed while the menu is open.
#include <gtest/gtest.h>

#include <any>

#include "menu_actions_fixture.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

using testing::MenuActionsFixture;
using testing::textClip;

// Modifier masks, OR-ed together to script the keys held at a pick or typed with a shortcut. Caps
// Lock is used once, on its own, to show that it changes nothing.
constexpr std::uint64_t kCmd = ModifierFlag::Command;
constexpr std::uint64_t kCtrl = ModifierFlag::Control;
constexpr std::uint64_t kAlt = ModifierFlag::Option;
constexpr std::uint64_t kShift = ModifierFlag::Shift;

// Holds a two-clip history, one root snippet, and one group with one snippet. The inherited
// recorders (pastes, usage, rebuilds, reviewDelays) are cleared by each case, while the store's
// counters carry over and are compared as rises.
class MenuPasteActionsTest : public MenuActionsFixture {
  protected:
    MenuPasteActionsTest() {
        alpha = textClip("alpha");
        // An image clip has empty text plus PNG bytes, so a plain-text paste of it has nothing to
        // write.
        picture = textClip("");
        picture.imagePNGData = SharedBytes(Bytes{1, 2, 3});
        history = {alpha, picture};
        EXPECT_TRUE(store.addRootSnippet("root text", std::string("Root")));
        // The store assigns ids, so each one is read back right after its add. The group is the
        // last entry in groups(), and its only snippet is the first of that group.
        root = store.rootSnippets().front().id;
        EXPECT_TRUE(store.createGroup("Group"));
        group = store.groups().back().id;
        EXPECT_TRUE(store.addGroupSnippet("group text", std::nullopt, group));
        groupSnippet = store.groups().back().snippets.front().id;
    }

    // Wraps the object in a menu item as its represented object and performs the action. perform
    // is asserted true for every object in the tables, 42 and an empty std::any included, so its
    // return says nothing about whether a paste happened.
    void send(MenuAction action, std::any object) {
        auto item = MenuItem::make("row", action);
        item->setRepresentedObject(std::move(object));
        ASSERT_TRUE(actions.perform(action, *item));
    }

    // Usage counts of the one root snippet and of the constructor's group snippet. Cases take them
    // before a send and compare the rise, because earlier cases in the same test leave counts
    // behind.
    std::int64_t rootUses() const { return store.rootSnippets().front().usageCount; }
    std::int64_t groupUses() const { return store.groups().back().snippets.front().usageCount; }

    RecentClipboardEntry alpha;
    RecentClipboardEntry picture;
    Uuid root;
    Uuid group;
    Uuid groupSnippet;
};

TEST_F(MenuPasteActionsTest, EachRepresentedObjectPastesAndCountsAsItsActionReadsIt) {
    const std::string a = alpha.id.uuidString();
    const std::string gone = Uuid::random().uuidString();
    const std::string r = root.uuidString();
    const std::string g = group.uuidString();
    const std::string s = groupSnippet.uuidString();
    // One row: the action and the object it is given, the strings expected in the fixture's pastes
    // list, how far each usage count rises, and whether the menu is rebuilt.
    struct Case {
        MenuAction action;
        std::any object;
        std::vector<std::string> pasted;
        int clipUses;  // of alpha
        int rootUses;
        int groupUses;
        // The rise of the achievements' smart folder counter. Only the smartRecent: form of a
        // recent clip's object raises it.
        int smartFolderPastes;
        // Whether the menu is rebuilt once. Every row that finds its clip or snippet rebuilds it,
        // even the image row that pastes nothing.
        bool rebuilt;
    };
    using A = MenuAction;
    // A recent clip is named by its id, or as smartRecent:<folder>|<id>, where a doubled | is
    // tolerated. A mode row takes <id>|<mode> with a raw mode name. A root snippet is its id and a
    // group snippet is <group>|<snippet>, each with |<mode> added for the mode actions. A missing
    // or extra part, an empty leading part, an unknown mode or id, a non-string object or no
    // object pastes, counts and rebuilds nothing. The edit and keep endings in the expected
    // strings mark those paste flags.
    const std::vector<Case> cases = {
        {A::pasteRecentSnippet, a, {"entry alpha"}, 1, 0, 0, 0, true},
        {A::pasteRecentSnippet, "smartRecent:links|" + a, {"entry alpha"}, 1, 0, 0, 1, true},
        {A::pasteRecentSnippet, "smartRecent:links||" + a, {"entry alpha"}, 1, 0, 0, 1, true},
        {A::pasteRecentSnippet, "smartRecent:links|" + gone, {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippet, gone, {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippet, std::string("not-a-uuid"), {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippet, 42, {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippet, std::any(), {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, a + "|normal", {"entry alpha"}, 1, 0, 0, 0, true},
        {A::pasteRecentSnippetWithMode, a + "|plainText", {"text alpha"}, 1, 0, 0, 0, true},
        {A::pasteRecentSnippetWithMode, a + "|withEdit", {"entry alpha edit"}, 1, 0, 0, 0, true},
        {A::pasteRecentSnippetWithMode, a + "|keepClipboard", {"entry alpha keep"}, 1, 0, 0, 0, true},
        {A::pasteRecentSnippetWithMode, "|" + a + "||keepClipboard", {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, a + "|", {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, "|plainText", {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, a + "|bold", {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, a + "|plainText|x", {}, 0, 0, 0, 0, false},
        {A::pasteRecentSnippetWithMode, gone + "|normal", {}, 0, 0, 0, 0, false},
        // An image has no plain text: nothing is pasted or counted, the menu is still rebuilt.
        {A::pasteRecentSnippetWithMode, picture.id.uuidString() + "|plainText", {}, 0, 0, 0, 0, true},
        {A::pasteRootSnippet, r, {"text root text"}, 0, 1, 0, 0, true},
        {A::pasteRootSnippet, r + "|normal", {}, 0, 0, 0, 0, false},
        {A::pasteRootSnippetWithMode, r + "|normal", {"entry root text"}, 0, 1, 0, 0, true},
        {A::pasteRootSnippetWithMode, r + "|plainText", {"text root text"}, 0, 1, 0, 0, true},
        {A::pasteRootSnippetWithMode, r + "|withEdit", {"entry root text edit"}, 0, 1, 0, 0, true},
        {A::pasteRootSnippetWithMode, r, {}, 0, 0, 0, 0, false},
        {A::pasteRootSnippetWithMode, gone + "|normal", {}, 0, 0, 0, 0, false},
        {A::pasteGroupSnippet, g + "|" + s, {"text group text"}, 0, 0, 1, 0, true},
        {A::pasteGroupSnippet, g + "|" + s + "|normal", {}, 0, 0, 0, 0, false},
        {A::pasteGroupSnippet, g, {}, 0, 0, 0, 0, false},
        {A::pasteGroupSnippet, gone + "|" + s, {}, 0, 0, 0, 0, false},
        {A::pasteGroupSnippetWithMode,
         g + "|" + s + "|keepClipboard",
         {"entry group text keep"},
         0,
         0,
         1,
         0,
         true},
        {A::pasteGroupSnippetWithMode, g + "||" + s + "|plainText", {"text group text"}, 0, 0, 1, 0, true},
        {A::pasteGroupSnippetWithMode, g + "|" + s, {}, 0, 0, 0, 0, false},
        {A::pasteGroupSnippetWithMode, g + "|" + s + "|normal|x", {}, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Names the case by action and object. Objects that are not strings print as <other>,
        // since any_cast<std::string> would throw on them.
        SCOPED_TRACE(
            std::string(menuActionName(c.action)) + " " +
            (c.object.type() == typeid(std::string) ? std::any_cast<std::string>(c.object) : "<other>"));
        // The recorders are emptied per case, so each row's expectations cover its own send alone.
        pastes.clear();
        usage.clear();
        reviewDelays.clear();
        rebuilds = 0;
        // Store and achievement counters are not reset, so their values before the send are kept
        // in order to compare the rise.
        const auto rootBefore = rootUses();
        const auto groupBefore = groupUses();
        const auto smartBefore = achievements.snapshot().smartFolderPastes;
        send(c.action, c.object);
        EXPECT_EQ(pastes, c.pasted);
        // Each counted clip paste adds alpha's id to usage once: a clipUses of 1 expects exactly
        // {alpha.id}, and 0 expects an empty list.
        EXPECT_EQ(usage, std::vector<Uuid>(static_cast<std::size_t>(c.clipUses), alpha.id));
        EXPECT_EQ(rootUses() - rootBefore, c.rootUses);
        EXPECT_EQ(groupUses() - groupBefore, c.groupUses);
        EXPECT_EQ(achievements.snapshot().smartFolderPastes - smartBefore, c.smartFolderPastes);
        EXPECT_EQ(rebuilds, c.rebuilt ? 1 : 0);
        // Any counted paste, of a clip or of a snippet, adds a single 0.15 to reviewDelays. The
        // image row, rebuilt but uncounted, adds nothing.
        const bool counted = c.clipUses + c.rootUses + c.groupUses > 0;
        EXPECT_EQ(reviewDelays, counted ? std::vector<double>{0.15} : std::vector<double>{});
    }
}

// With Control held, both the smart-folder clip and the root snippet get the edit ending. Whatever
// outcome the fixture reports, only PasteOutcome::pasted raises the clip, snippet and smart folder
// counts.
TEST_F(MenuPasteActionsTest, ControlHeldEditsAndOnlyAPasteThatHappenedIsCounted) {
    monitors.setModifierFlags(kCtrl);
    struct Case {
        PasteOutcome outcome;
        bool counted;
    };
    // Each outcome runs in turn on the same fixture, so counts are compared as rises from their
    // values before the two sends.
    for (const Case c : {Case{PasteOutcome::pasted, true}, Case{PasteOutcome::written, false},
                         Case{PasteOutcome::nothingWritten, false}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // The outcome the fixture hands back for every paste of this round.
        outcome = c.outcome;
        pastes.clear();
        usage.clear();
        rebuilds = 0;
        const auto rootBefore = rootUses();
        const auto smartBefore = achievements.snapshot().smartFolderPastes;
        send(MenuAction::pasteRecentSnippet, "smartRecent:links|" + alpha.id.uuidString());
        send(MenuAction::pasteRootSnippet, root.uuidString());
        EXPECT_EQ(pastes, (std::vector<std::string>{"entry alpha edit", "text root text edit"}));
        EXPECT_EQ(usage.size(), c.counted ? 1u : 0u);
        EXPECT_EQ(rootUses() - rootBefore, c.counted ? 1 : 0);
        EXPECT_EQ(achievements.snapshot().smartFolderPastes - smartBefore, c.counted ? 1 : 0);
        // The menu shows the pick's result either way.
        EXPECT_EQ(rebuilds, 2);
    }
}

// The keys held at the pick of a clip or snippet row: Ctrl opens the editor first, Alt keeps the
// clipboard as it was, both do both; Shift and Super change nothing. A paste-mode row goes by its mode.
TEST_F(MenuPasteActionsTest, HeldKeysAtThePickEditOrKeepTheClipboard) {
    const std::string a = alpha.id.uuidString();
    struct Case {
        std::uint64_t held;
        MenuAction action;
        std::string object;
        std::string pasted;
    };
    using A = MenuAction;
    const std::string rootId = root.uuidString();
    // A group snippet's object joins the group id and the snippet id with |.
    const std::string groupId = group.uuidString() + "|" + groupSnippet.uuidString();
    // Alt adds keep and Ctrl adds edit on all three kinds of plain row. Shift with Command leaves
    // the plain paste. In the last three rows the mode in the object wins over the held keys: Alt
    // with |normal gives no keep, and Alt with |withEdit gives edit alone.
    const std::vector<Case> cases = {
        {kAlt, A::pasteRecentSnippet, a, "entry alpha keep"},
        {kAlt, A::pasteRecentSnippet, "smartRecent:links|" + a, "entry alpha keep"},
        {kAlt, A::pasteRootSnippet, rootId, "text root text keep"},
        {kAlt, A::pasteGroupSnippet, groupId, "text group text keep"},
        {kCtrl | kAlt, A::pasteRecentSnippet, a, "entry alpha edit keep"},
        {kCtrl | kAlt, A::pasteGroupSnippet, groupId, "text group text edit keep"},
        {kShift | kCmd, A::pasteRecentSnippet, a, "entry alpha"},
        {kShift | kCmd, A::pasteRootSnippet, rootId, "text root text"},
        {kAlt, A::pasteRecentSnippetWithMode, a + "|normal", "entry alpha"},
        {kCtrl | kAlt, A::pasteRecentSnippetWithMode, a + "|plainText", "text alpha"},
        {kAlt, A::pasteRootSnippetWithMode, rootId + "|withEdit", "entry root text edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(menuActionName(c.action)) + " " + c.object + " held " +
                     std::to_string(c.held));
        // The held keys are set per case and read when the row is performed. Every case sets its
        // own, so nothing carries over.
        monitors.setModifierFlags(c.held);
        pastes.clear();
        send(c.action, c.object);
        EXPECT_EQ(pastes, std::vector<std::string>{c.pasted});
    }
}

TEST_F(MenuPasteActionsTest, AddingTheClipboardTextAsASnippet) {
    struct Case {
        std::optional<std::string> trimmedClipboard;
        bool toGroup;
        bool added;
        bool rebuilt;
    };
    // Rows run in order on one store, so the second row of each pair repeats the first row's text.
    // The store refuses that duplicate, yet the menu is still rebuilt. An empty or absent
    // clipboard text neither adds nor rebuilds.
    const std::vector<Case> cases = {
        {"fresh text", false, true, true},
        {"fresh text", false, false, true},  // a duplicate: nothing added, still rebuilt
        {"", false, false, false},           // only white space on the clipboard
        {std::nullopt, false, false, false},
        {"group fresh", true, true, true},
        {"group fresh", true, false, true},
        {std::nullopt, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trimmedClipboard.value_or("<none>"));
        // pasteboardText is the trimmed clipboard text the fixture hands the actions; nullopt
        // gives no text at all.
        pasteboardText = c.trimmedClipboard;
        rebuilds = 0;
        const auto createdBefore = achievements.snapshot().snippetsCreated;
        const auto rootCount = store.rootSnippets().size();
        // The constructor's group is the last in groups(), so its snippet count is the one a group
        // add changes.
        const auto groupCount = store.groups().back().snippets.size();
        if (c.toGroup) {
            send(MenuAction::addFromClipboardToGroup, group.uuidString());
        } else {
            send(MenuAction::addFromClipboard, std::any());
        }
        // Sizes only grow here, so the unsigned difference is 0 or 1.
        const auto grown = c.toGroup ? store.groups().back().snippets.size() - groupCount
                                     : store.rootSnippets().size() - rootCount;
        EXPECT_EQ(grown, c.added ? 1u : 0u);
        EXPECT_EQ(achievements.snapshot().snippetsCreated - createdBefore, c.added ? 1 : 0);
        EXPECT_EQ(rebuilds, c.rebuilt ? 1 : 0);
    }
    // The snippet added from the clipboard comes first, ahead of the constructor's root text, so
    // an added root snippet is listed at the front.
    EXPECT_EQ(store.rootSnippets().front().text, "fresh text");
}

TEST_F(MenuPasteActionsTest, AddingToAPackGroupOrAnUnknownIdChangesNothing) {
    pasteboardText = "packed";
    // Turning the arrows pack on adds its group at the end of groups(), which is where its id is
    // read.
    ASSERT_TRUE(store.setSnippetPack(SnippetPack::arrows, true));
    const Uuid pack = store.groups().back().id;
    for (const std::string& object : {pack.uuidString(), std::string("nope"), Uuid::random().uuidString()}) {
        SCOPED_TRACE(object);
        // rebuilds is zeroed on each pass, so the check after the loop sees only the last object,
        // the random id.
        rebuilds = 0;
        send(MenuAction::addFromClipboardToGroup, object);
        // Compared with zero outright: the constructor's snippets went straight to the store and
        // were never counted as created.
        EXPECT_EQ(achievements.snapshot().snippetsCreated, 0);
    }
    EXPECT_EQ(rebuilds, 1);  // the unknown id reaches the store, which refuses it
}

TEST(CommandDigitIndexTest, SuperAloneWithADigit) {
    struct Case {
        std::string key;
        std::uint64_t flags;
        std::optional<std::size_t> index;
    };
    // Command alone with a digit gives a zero-based row: 1 to 9 give 0 to 8, and 0 gives 9. A key
    // of 12 gives 0, as 1 does. A letter, an empty key, added Shift or Option, or no Command gives
    // none. Caps Lock changes nothing.
    const std::vector<Case> cases = {
        {"1", kCmd, 0},
        {"9", kCmd, 8},
        {"0", kCmd, 9},
        {"12", kCmd, 0},
        {"a", kCmd, {}},
        {"", kCmd, {}},
        {"1", kCmd | kShift, {}},
        {"1", kCmd | kAlt, {}},
        {"1", 0, {}},
        {"1", kCmd | ModifierFlag::CapsLock, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(commandDigitIndex(c.key, c.flags), c.index);
    }
}

// Twelve text clips, clip 1 to clip 12, and four root snippets with shortcuts, one of them with
// Option and one with Control. Two groups use Command shortcuts, with s shared with a root snippet
// and g shared between the groups.
class MenuShortcutTest : public MenuActionsFixture {
  protected:
    MenuShortcutTest() {
        for (int i = 1; i <= 12; ++i) history.push_back(textClip("clip " + std::to_string(i)));
        addRoot("root three", "3", kCmd);
        addRoot("root option", "1", kCmd | kAlt);
        addRoot("root control", "k", kCmd | kCtrl);
        addRoot("root shared", "s", kCmd);
        addGroup("One", {{"group one shared", "s"}, {"group one g", "g"}});
        addGroup("Two", {{"group two g", "g"}, {"abc in group", "q"}});
    }

    void addRoot(const std::string& text, const std::string& key, std::uint64_t flags) {
        // The new root snippet is taken as the front of rootSnippets(), where the clipboard test
        // above also finds an added one.
        ASSERT_TRUE(store.addRootSnippet(text, std::nullopt));
        ASSERT_TRUE(
            store.setRootSnippetShortcut(store.rootSnippets().front().id, SnippetShortcut{key, flags}));
    }
    void addGroup(const std::string& name, const std::vector<std::pair<std::string, std::string>>& snippets) {
        ASSERT_TRUE(store.createGroup(name));
        const Uuid id = store.groups().back().id;
        // The group's snippets are searched by text for the one just added, so the shortcut lands
        // on it whatever order the group keeps. Group shortcuts are all stored with Command alone.
        for (const auto& [text, key] : snippets) {
            ASSERT_TRUE(store.addGroupSnippet(text, std::nullopt, id));
            const auto& added = store.groups().back().snippets;
            const auto it =
                std::find_if(added.begin(), added.end(), [&](const Snippet& s) { return s.text == text; });
            ASSERT_TRUE(store.setGroupSnippetShortcut(id, it->id, SnippetShortcut{key, kCmd}));
        }
    }
};

TEST_F(MenuShortcutTest, ClipsThenRootSnippetsThenGroupSnippets) {
    struct Case {
        std::size_t visible;
        std::string query;
        std::string key;
        std::uint64_t flags;
        std::string pasted;  // empty: not handled
    };
    // visible is the number of clip rows shown, and a digit picks among them first, with 1 the
    // first row and 0 the tenth. A digit past them falls to a snippet with that key: 3 reaches
    // root three when two rows are shown. Control adds edit, and Option turns the digit into a
    // snippet key. Root snippets answer before groups (s), and group One answers before Two (g),
    // in either letter case. A query narrows both. clip 1 matches clip 1, 10, 11 and 12, so 2
    // gives clip 10 and 6 is past them. zzz hides every snippet.
    const std::vector<Case> cases = {
        {2, "", "1", kCmd, "entry clip 1"},
        {2, "", "3", kCmd, "text root three"},  // past the two clips: the snippet answers
        {12, "", "3", kCmd, "entry clip 3"},
        {12, "", "0", kCmd, "entry clip 10"},
        {12, "", "9", kCmd, "entry clip 9"},
        {9, "", "0", kCmd, ""},
        {12, "", "1", kCmd | kCtrl, "entry clip 1 edit"},
        {12, "", "1", kCmd | kAlt, "text root option"},
        {12, "", "k", kCmd | kCtrl, ""},  // a shortcut stored with Ctrl never matches
        {12, "", "s", kCmd, "text root shared"},
        {12, "", "g", kCmd, "text group one g"},
        {12, "", "G", kCmd, "text group one g"},
        {12, "", "g", kCmd | kCtrl, "text group one g edit"},
        {12, "", "5", kCmd | kShift, ""},
        {12, "clip 1", "2", kCmd, "entry clip 10"},
        {12, "clip 1", "6", kCmd, ""},
        {12, "abc", "q", kCmd, "text abc in group"},
        {12, "zzz", "q", kCmd, ""},
        {12, "zzz", "s", kCmd, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " " + c.key + " " + std::to_string(c.flags));
        // visibleCount and query are the fixture's view of the open menu, which
        // performMenuShortcut reads.
        visibleCount = c.visible;
        query = c.query;
        pastes.clear();
        rebuilds = 0;
        // A shortcut counts as handled only when it pastes, and each handled one rebuilds the menu
        // once.
        const bool handled = actions.performMenuShortcut(c.key, c.flags);
        EXPECT_EQ(handled, !c.pasted.empty());
        EXPECT_EQ(pastes, c.pasted.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.pasted});
        EXPECT_EQ(rebuilds, handled ? 1 : 0);
    }
}

// Command 2 pastes the second clip and counts its id. Command g pastes group one g and raises that
// snippet's count alone. Both counted pastes add a 0.15 delay.
TEST_F(MenuShortcutTest, ACountedShortcutRaisesItsOwnCounter) {
    actions.performMenuShortcut("2", kCmd);
    EXPECT_EQ(usage, std::vector<Uuid>{history[1].id});
    actions.performMenuShortcut("g", kCmd);
    for (const auto& group : store.groups())
        for (const auto& snippet : group.snippets)
            EXPECT_EQ(snippet.usageCount, snippet.text == "group one g" ? 1 : 0) << snippet.text;
    EXPECT_EQ(reviewDelays, (std::vector<double>{0.15, 0.15}));
}

}  // namespace
}  // namespace corvane
