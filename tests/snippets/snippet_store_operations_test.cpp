// The changing operations of the snippet store: what each refuses, in which order of rules, and what
// an accepted call leaves in the library and in the file.
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "base/text.h"
#include "platform/modifiers.h"
#include "snippet_test_support.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace {

using testing::uuid;

// The ids are fixed so cases can name the same snippet or group across calls; kUnknown matches
// nothing in baseLibrary, so every operation given it takes its not-found path.
const Uuid kAlpha = uuid("5E1F0000-0000-4000-8000-000000000001");
const Uuid kBeta = uuid("5E1F0000-0000-4000-8000-000000000002");
const Uuid kCafe = uuid("5E1F0000-0000-4000-8000-000000000003");
const Uuid kWork = uuid("5E1F0000-0000-4000-8000-000000000010");
const Uuid kOne = uuid("5E1F0000-0000-4000-8000-000000000011");
const Uuid kTwo = uuid("5E1F0000-0000-4000-8000-000000000012");
const Uuid kUnknown = uuid("5E1F0000-0000-4000-8000-0000000000FF");

// Alpha holds kShortcutCmdA at the root and One holds kCmdS in Work, so each shortcut is taken in
// exactly one list, which the shortcut cases depend on.
const SnippetShortcut kShortcutCmdA{"a", ModifierFlag::Command};
const SnippetShortcut kCmdS{"s", ModifierFlag::Command};

// Root snippets alpha (Cmd-A), beta and a decomposed "café"; the user group Work with one (Cmd-S) and
// two; then the installed arrows pack.
StoreData baseLibrary() {
    const Snippet alpha{kAlpha, "Alpha", "alpha", std::nullopt, kShortcutCmdA, 0};
    const Snippet beta{kBeta, "Beta", "beta", std::nullopt, std::nullopt, 0};
    const Snippet cafe{kCafe, "Cafe", "cafe\u0301", std::nullopt, std::nullopt, 0};
    const Snippet one{kOne, "One", "one", std::nullopt, kCmdS, 0};
    const Snippet two{kTwo, "Two", "two", std::nullopt, std::nullopt, 0};
    SnippetGroup work{kWork, "Work", {one, two}, std::nullopt, std::nullopt, std::nullopt};
    // The order matters: the helpers below read groups()[0] as Work and groups()[1] as the pack
    // group, and front() takes the first group that makeGroup builds for the arrows pack.
    return StoreData{{alpha, beta, cafe}, {work, makeGroup(SnippetPack::arrows).front()}};
}

// Valid only while Work stays at index 0; after deleteGroup(kWork) the pack group moves to index
// 0, which is why that case checks groups()[0] directly.
const SnippetGroup& installedPackGroup(const SnippetStore& store) {
    return store.groups()[1];
}
// Looks snippets up by id rather than by position, because adds insert at the front and moves
// reorder the list; the throw makes a missing id fail the case.
const Snippet& root(const SnippetStore& store, const Uuid& id) {
    for (const Snippet& s : store.rootSnippets())
        if (s.id == id) return s;
    throw std::runtime_error("no such root snippet");
}
// The same lookup within Work's list, which is always groups()[0] in the base library.
const Snippet& inWork(const SnippetStore& store, const Uuid& id) {
    for (const Snippet& s : store.groups()[0].snippets)
        if (s.id == id) return s;
    throw std::runtime_error("no such snippet in Work");
}

// refused means nothing changed in memory or on disk, saved means the file was replaced with
// exactly the new lists, and acceptedWithoutWrite means the call reported success yet left the
// file untouched.
enum class Outcome { refused, saved, acceptedWithoutWrite };

// One row of a case table; check runs after the outcome assertions and defaults to null, so rows
// without further expectations leave it out.
struct OpCase {
    const char* name;
    std::function<SnippetChange(SnippetStore&)> run;
    Outcome outcome;
    std::function<void(const SnippetStore&)> check = nullptr;
};

// Runs every case on a fresh copy of the base library and checks the result, the file and the lists.
void runCases(std::span<const OpCase> cases) {
    // Every case gets its own folder, file and store, so no case sees another's edits.
    for (const OpCase& c : cases) {
        // Adds the case name to every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const auto path = temp.path() / "snippets.json";
        // ASSERT_TRUE inside the loop returns from runCases on failure, so the remaining cases of
        // the table are skipped.
        ASSERT_TRUE(writeFileAtomically(path, encodeStoreData(baseLibrary())));
        SnippetStore store(path, testing::kLoadTime);
        // Taken after the store is constructed, so the comparisons below measure only what the
        // operation did.
        const auto identity = testing::fileIdentity(path);
        // The lists are encoded with the same encoder the file uses, so they can be compared as
        // strings with each other and with the file's contents.
        const std::string before = encodeStoreData({store.rootSnippets(), store.groups()});

        const SnippetChange change = c.run(store);
        const std::string after = encodeStoreData({store.rootSnippets(), store.groups()});
        switch (c.outcome) {
            case Outcome::refused:
                // An unchanged inode means no write happened at all, not even a rewrite with equal
                // contents.
                EXPECT_EQ(change, SnippetChange::refused());
                EXPECT_EQ(after, before);
                EXPECT_EQ(testing::fileIdentity(path), identity);
                break;
            case Outcome::saved:
                EXPECT_EQ(change, SnippetChange::applied());
                // A new inode shows the file was replaced; equality with after shows it holds
                // exactly the lists in memory.
                EXPECT_NE(testing::fileIdentity(path), identity);
                EXPECT_EQ(readWholeFile(path), after);
                break;
            // Here the lists are not compared with before; only the result and the untouched file
            // are checked.
            case Outcome::acceptedWithoutWrite:
                EXPECT_EQ(change, SnippetChange::applied());
                EXPECT_EQ(testing::fileIdentity(path), identity);
                break;
        }
        if (c.check) c.check(store);
    }
}

TEST(SnippetStoreOperations, CreateRenameAndDeleteGroups) {
    // Names are trimmed before any rule applies; a blank name is refused, and a name equal under
    // groupNamesEqual to any group, pack groups included, is refused, except when a group is
    // renamed to its own name, which saves even when nothing changed; pack groups can be neither
    // renamed nor deleted.
    const OpCase cases[] = {
        {"create: blank name", [](SnippetStore& s) { return s.createGroup(" \n\t"); }, Outcome::refused},
        {"create: name taken in other case", [](SnippetStore& s) { return s.createGroup("  work "); },
         Outcome::refused},
        {"create: a pack group's name",
         [](SnippetStore& s) { return s.createGroup(uppercased(localizedTitle(SnippetPack::arrows))); },
         Outcome::refused},
        {"create: trimmed and appended", [](SnippetStore& s) { return s.createGroup("  Home\n"); },
         Outcome::saved,
         [](const SnippetStore& s) {
             // The new group lands at index 2, after the pack group, so createGroup appends.
             ASSERT_EQ(s.groups().size(), 3u);
             EXPECT_EQ(s.groups()[2].name, "Home");
             EXPECT_TRUE(s.groups()[2].snippets.empty());
             EXPECT_FALSE(s.groups()[2].isPackGroup());
         }},
        {"rename: blank name", [](SnippetStore& s) { return s.renameGroup(kWork, "  "); }, Outcome::refused},
        {"rename: unknown group", [](SnippetStore& s) { return s.renameGroup(kUnknown, "X"); },
         Outcome::refused},
        {"rename: pack group", [](SnippetStore& s) { return s.renameGroup(installedPackGroup(s).id, "X"); },
         Outcome::refused},
        {"rename: name of another group, pack groups included",
         [](SnippetStore& s) { return s.renameGroup(kWork, localizedTitle(SnippetPack::arrows)); },
         Outcome::refused},
        {"rename: to its own name in other case",
         [](SnippetStore& s) { return s.renameGroup(kWork, " WORK "); }, Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(s.groups()[0].name, "WORK"); }},
        {"rename: unchanged name still saves", [](SnippetStore& s) { return s.renameGroup(kWork, "Work"); },
         Outcome::saved},
        {"delete: unknown group", [](SnippetStore& s) { return s.deleteGroup(kUnknown); }, Outcome::refused},
        {"delete: pack group", [](SnippetStore& s) { return s.deleteGroup(installedPackGroup(s).id); },
         Outcome::refused},
        {"delete: user group with its snippets", [](SnippetStore& s) { return s.deleteGroup(kWork); },
         Outcome::saved,
         [](const SnippetStore& s) {
             // Deleting Work takes its snippets with it and leaves only the pack group, now at
             // index 0.
             ASSERT_EQ(s.groups().size(), 1u);
             EXPECT_TRUE(s.groups()[0].isPackGroup());
         }},
    };
    runCases(cases);
}

TEST(SnippetStoreOperations, AddSnippets) {
    // The case expects the title to equal defaultSnippetTitle(longText), so it follows whatever
    // shortening that function applies to 60 characters.
    const std::string longText(60, 'x');
    // A title given by the caller is only trimmed, so all 50 characters are kept.
    const std::string longTitle(50, 't');
    // Texts are trimmed before the checks; a root text that equals an existing root text,
    // canonically, is refused whether or not a title is given; a blank given title falls back to
    // defaultSnippetTitle, which turns the typed backslash-n into a blank; a group add is refused
    // for unknown or pack groups and checks duplicates only within that group.
    const OpCase cases[] = {
        {"root from text: blank", [](SnippetStore& s) { return s.addRootSnippetFromText("  \n "); },
         Outcome::refused},
        {"root from text: text already there",
         [](SnippetStore& s) { return s.addRootSnippetFromText(" alpha "); }, Outcome::refused},
        {"root from text: canonically equal text already there",
         [](SnippetStore& s) { return s.addRootSnippetFromText("caf\u00E9"); }, Outcome::refused},
        {"root from text: trimmed, titled, first",
         [](SnippetStore& s) { return s.addRootSnippetFromText(" hello "); }, Outcome::saved,
         [](const SnippetStore& s) {
             // New root snippets are inserted at the front, taking the list from three to four.
             const Snippet& added = s.rootSnippets().front();
             EXPECT_EQ(added.text, "hello");
             EXPECT_EQ(added.title, "hello");
             EXPECT_EQ(added.usageCount, 0);
             // A snippet added from text has neither a custom nor a default shortcut.
             EXPECT_FALSE(added.customShortcut || added.shortcut);
             EXPECT_EQ(s.rootSnippets().size(), 4u);
         }},
        {"root from text: default title shortened",
         [&](SnippetStore& s) { return s.addRootSnippetFromText(longText); }, Outcome::saved,
         [&](const SnippetStore& s) {
             // The title is the shortened default computed from the whole text.
             EXPECT_EQ(s.rootSnippets().front().title, defaultSnippetTitle(longText));
         }},
        {"root: blank title falls back to the default",
         [](SnippetStore& s) { return s.addRootSnippet("text\\nmore", std::string("  ")); }, Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().front().title, "text more"); }},
        {"root: given title trimmed, not shortened",
         [&](SnippetStore& s) { return s.addRootSnippet("new", " " + longTitle + " "); }, Outcome::saved,
         [&](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().front().title, longTitle); }},
        {"root: duplicate text with a title", [](SnippetStore& s) { return s.addRootSnippet("beta", "B2"); },
         Outcome::refused},
        {"group: blank text", [](SnippetStore& s) { return s.addGroupSnippet(" ", std::nullopt, kWork); },
         Outcome::refused},
        {"group: unknown group",
         [](SnippetStore& s) { return s.addGroupSnippet("x", std::nullopt, kUnknown); }, Outcome::refused},
        {"group: pack group",
         [](SnippetStore& s) { return s.addGroupSnippet("x", std::nullopt, installedPackGroup(s).id); },
         Outcome::refused},
        {"group: text already in the group",
         [](SnippetStore& s) { return s.addGroupSnippet(" one ", std::nullopt, kWork); }, Outcome::refused},
        {"group: a root snippet's text is fine",
         [](SnippetStore& s) { return s.addGroupSnippet("alpha", std::string("A"), kWork); }, Outcome::saved,
         [](const SnippetStore& s) {
             // The group's new snippet also goes first, and "alpha" is accepted because uniqueness
             // of text holds per list, not across the root and groups.
             EXPECT_EQ(testing::textsOf(s.groups()[0].snippets),
                       (std::vector<std::string>{"alpha", "one", "two"}));
             EXPECT_EQ(s.groups()[0].snippets.front().title, "A");
         }},
    };
    runCases(cases);
}

TEST(SnippetStoreOperations, DeleteAndEditSnippets) {
    // Returns the id of the pack group's first snippet; the [&] cases call it on each case's own
    // store.
    auto packSnippet = [](const SnippetStore& s) { return installedPackGroup(s).snippets.front().id; };
    // Every delete and edit inside the pack group is refused, and a snippet that exists only at
    // the root counts as unknown in Work; titles and texts are trimmed and refused when blank;
    // text updates, unlike adds, accept duplicates.
    const OpCase cases[] = {
        {"delete root: unknown", [](SnippetStore& s) { return s.deleteRootSnippet(kUnknown); },
         Outcome::refused},
        {"delete root", [](SnippetStore& s) { return s.deleteRootSnippet(kBeta); }, Outcome::saved,
         [](const SnippetStore& s) {
             // Deleting beta keeps the remaining root snippets in their order.
             EXPECT_EQ(testing::textsOf(s.rootSnippets()), (std::vector<std::string>{"alpha", "cafe\u0301"}));
         }},
        {"delete in group: unknown group",
         [](SnippetStore& s) { return s.deleteGroupSnippet(kUnknown, kOne); }, Outcome::refused},
        {"delete in group: pack group",
         [&](SnippetStore& s) { return s.deleteGroupSnippet(installedPackGroup(s).id, packSnippet(s)); },
         Outcome::refused},
        {"delete in group: unknown snippet",
         [](SnippetStore& s) { return s.deleteGroupSnippet(kWork, kAlpha); }, Outcome::refused},
        {"delete in group", [](SnippetStore& s) { return s.deleteGroupSnippet(kWork, kTwo); }, Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(s.groups()[0].snippets.size(), 1u); }},

        {"root title: blank", [](SnippetStore& s) { return s.updateRootSnippetTitle(kAlpha, "\n"); },
         Outcome::refused},
        {"root title: unknown", [](SnippetStore& s) { return s.updateRootSnippetTitle(kUnknown, "T"); },
         Outcome::refused},
        {"root title", [](SnippetStore& s) { return s.updateRootSnippetTitle(kAlpha, "  First  "); },
         Outcome::saved, [](const SnippetStore& s) { EXPECT_EQ(root(s, kAlpha).title, "First"); }},
        {"group title: blank", [](SnippetStore& s) { return s.updateGroupSnippetTitle(kWork, kOne, " "); },
         Outcome::refused},
        {"group title: unknown group",
         [](SnippetStore& s) { return s.updateGroupSnippetTitle(kUnknown, kOne, "T"); }, Outcome::refused},
        {"group title: pack group",
         [&](SnippetStore& s) {
             return s.updateGroupSnippetTitle(installedPackGroup(s).id, packSnippet(s), "T");
         },
         Outcome::refused},
        {"group title: unknown snippet",
         [](SnippetStore& s) { return s.updateGroupSnippetTitle(kWork, kAlpha, "T"); }, Outcome::refused},
        {"group title", [](SnippetStore& s) { return s.updateGroupSnippetTitle(kWork, kOne, " Uno "); },
         Outcome::saved, [](const SnippetStore& s) { EXPECT_EQ(inWork(s, kOne).title, "Uno"); }},

        {"root text: blank", [](SnippetStore& s) { return s.updateRootSnippetText(kAlpha, " "); },
         Outcome::refused},
        {"root text: unknown", [](SnippetStore& s) { return s.updateRootSnippetText(kUnknown, "x"); },
         Outcome::refused},
        {"root text: duplicates are allowed",
         [](SnippetStore& s) { return s.updateRootSnippetText(kAlpha, " beta "); }, Outcome::saved,
         [](const SnippetStore& s) {
             // The text is trimmed and may equal another root snippet's text.
             EXPECT_EQ(root(s, kAlpha).text, "beta");
             // Changing the text leaves the stored title as it was rather than recomputing a
             // default.
             EXPECT_EQ(root(s, kAlpha).title, "Alpha");
         }},
        {"group text: blank", [](SnippetStore& s) { return s.updateGroupSnippetText(kWork, kOne, ""); },
         Outcome::refused},
        {"group text: unknown group",
         [](SnippetStore& s) { return s.updateGroupSnippetText(kUnknown, kOne, "x"); }, Outcome::refused},
        {"group text: pack group",
         [&](SnippetStore& s) {
             return s.updateGroupSnippetText(installedPackGroup(s).id, packSnippet(s), "x");
         },
         Outcome::refused},
        {"group text: unknown snippet",
         [](SnippetStore& s) { return s.updateGroupSnippetText(kWork, kBeta, "x"); }, Outcome::refused},
        {"group text: duplicates are allowed",
         [](SnippetStore& s) { return s.updateGroupSnippetText(kWork, kOne, "two"); }, Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(inWork(s, kOne).text, "two"); }},
    };
    runCases(cases);
}

TEST(SnippetStoreOperations, MoveSnippets) {
    // Builds a check from the expected texts; the vector is copied into the returned lambda so it
    // outlives this call.
    auto rootOrder = [](std::vector<std::string> expected) {
        return [expected](const SnippetStore& s) { EXPECT_EQ(testing::textsOf(s.rootSnippets()), expected); };
    };
    // Both indices must lie in 0 to count-1, so 3 with three snippets is refused rather than read
    // as an end position; (3, 3) is refused although from equals to, so the range check comes
    // before the same-index shortcut; a move takes the snippet out and reinserts it, so 0 to 2 on
    // alpha, beta, cafe gives beta, cafe, alpha; Work has two snippets, so index 2 is out of range
    // there.
    const OpCase cases[] = {
        {"root: same index", [](SnippetStore& s) { return s.moveRootSnippet(1, 1); },
         Outcome::acceptedWithoutWrite},
        {"root: to the count", [](SnippetStore& s) { return s.moveRootSnippet(0, 3); }, Outcome::refused},
        {"root: negative", [](SnippetStore& s) { return s.moveRootSnippet(-1, 0); }, Outcome::refused},
        {"root: from out of range", [](SnippetStore& s) { return s.moveRootSnippet(3, 3); },
         Outcome::refused},
        {"root: down", [](SnippetStore& s) { return s.moveRootSnippet(0, 2); }, Outcome::saved,
         rootOrder({"beta", "cafe\u0301", "alpha"})},
        {"root: up", [](SnippetStore& s) { return s.moveRootSnippet(2, 0); }, Outcome::saved,
         rootOrder({"cafe\u0301", "alpha", "beta"})},
        {"group: unknown group", [](SnippetStore& s) { return s.moveGroupSnippet(kUnknown, 0, 1); },
         Outcome::refused},
        {"group: pack group",
         [](SnippetStore& s) { return s.moveGroupSnippet(installedPackGroup(s).id, 0, 1); },
         Outcome::refused},
        {"group: out of range", [](SnippetStore& s) { return s.moveGroupSnippet(kWork, 0, 2); },
         Outcome::refused},
        {"group: same index", [](SnippetStore& s) { return s.moveGroupSnippet(kWork, 0, 0); },
         Outcome::acceptedWithoutWrite},
        {"group", [](SnippetStore& s) { return s.moveGroupSnippet(kWork, 1, 0); }, Outcome::saved,
         [](const SnippetStore& s) {
             // Moving index 1 to 0 in Work turns one, two into two, one.
             EXPECT_EQ(testing::textsOf(s.groups()[0].snippets), (std::vector<std::string>{"two", "one"}));
         }},
    };
    runCases(cases);
}

TEST(SnippetStoreOperations, RecordUses) {
    // Recording a use is refused only for unknown ids; unlike every edit above, pack group
    // snippets accept it, and the count goes from 0 to 1 and is written to the file.
    const OpCase cases[] = {
        {"root: unknown", [](SnippetStore& s) { return s.recordRootSnippetUse(kUnknown); }, Outcome::refused},
        {"root", [](SnippetStore& s) { return s.recordRootSnippetUse(kBeta); }, Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(root(s, kBeta).usageCount, 1); }},
        {"group: unknown group", [](SnippetStore& s) { return s.recordGroupSnippetUse(kUnknown, kOne); },
         Outcome::refused},
        {"group: unknown snippet", [](SnippetStore& s) { return s.recordGroupSnippetUse(kWork, kBeta); },
         Outcome::refused},
        {"group: pack groups count too",
         [](SnippetStore& s) {
             // Index 2 relies on the arrows pack having at least three snippets.
             return s.recordGroupSnippetUse(installedPackGroup(s).id, installedPackGroup(s).snippets[2].id);
         },
         Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(installedPackGroup(s).snippets[2].usageCount, 1); }},
    };
    runCases(cases);
}

TEST(SnippetStoreOperations, SetShortcutsUniqueWithinOneList) {
    // Differs from kShortcutCmdA only in the key's case, and the store treats it as a different
    // shortcut.
    const SnippetShortcut upperA{"A", ModifierFlag::Command};
    // A shortcut counts as taken only when another snippet in the same list holds it: root against
    // root, or within one group; the same shortcut may exist at the root and in a group, a
    // snippet's own shortcut set again still saves, and nullopt clears the custom shortcut.
    const OpCase cases[] = {
        {"root: unknown", [](SnippetStore& s) { return s.setRootSnippetShortcut(kUnknown, kShortcutCmdA); },
         Outcome::refused},
        {"root: taken by another root snippet",
         [](SnippetStore& s) { return s.setRootSnippetShortcut(kBeta, kShortcutCmdA); }, Outcome::refused},
        {"root: the snippet's own shortcut again",
         [](SnippetStore& s) { return s.setRootSnippetShortcut(kAlpha, kShortcutCmdA); }, Outcome::saved},
        {"root: another key case is another shortcut",
         [&](SnippetStore& s) { return s.setRootSnippetShortcut(kBeta, upperA); }, Outcome::saved,
         [&](const SnippetStore& s) { EXPECT_EQ(root(s, kBeta).customShortcut, upperA); }},
        {"root: taken only in a group",
         [](SnippetStore& s) { return s.setRootSnippetShortcut(kBeta, kCmdS); }, Outcome::saved},
        {"root: none clears", [](SnippetStore& s) { return s.setRootSnippetShortcut(kAlpha, std::nullopt); },
         Outcome::saved, [](const SnippetStore& s) { EXPECT_FALSE(root(s, kAlpha).customShortcut); }},
        {"group: unknown group",
         [](SnippetStore& s) { return s.setGroupSnippetShortcut(kUnknown, kOne, kShortcutCmdA); },
         Outcome::refused},
        {"group: pack group",
         [](SnippetStore& s) {
             return s.setGroupSnippetShortcut(installedPackGroup(s).id, installedPackGroup(s).snippets[0].id,
                                              kShortcutCmdA);
         },
         Outcome::refused},
        {"group: unknown snippet",
         [](SnippetStore& s) { return s.setGroupSnippetShortcut(kWork, kAlpha, kShortcutCmdA); },
         Outcome::refused},
        {"group: taken in the group",
         [](SnippetStore& s) { return s.setGroupSnippetShortcut(kWork, kTwo, kCmdS); }, Outcome::refused},
        {"group: taken only at the root",
         [](SnippetStore& s) { return s.setGroupSnippetShortcut(kWork, kTwo, kShortcutCmdA); },
         Outcome::saved,
         [](const SnippetStore& s) { EXPECT_EQ(inWork(s, kTwo).customShortcut, kShortcutCmdA); }},
    };
    runCases(cases);
}

}  // namespace
}  // namespace corvane
