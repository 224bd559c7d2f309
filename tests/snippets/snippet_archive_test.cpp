// Snippet archives: the document forms an import reads, exporting a group, and merging imported
// snippets and groups into a library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/json_fields.h"
#include "platform/modifiers.h"
#include "snippet_test_support.h"

namespace corvane {
namespace {

using testing::fixture;
using testing::StoreTest;
using testing::uuid;

// Tests how snippet archives are read and merged into a library. decodeArchive must accept several
// document forms and refuse the rest with a specific SnippetArchiveError. mergeSnippets and
// isSameGroup decide which incoming snippets and groups are new. The SnippetStore calls
// importArchive and importGroupArchive must apply that merge, save it and report counts in a
// SnippetImportSummary. Most store tests write a library file, open a SnippetStore on it, import
// bytes built from fixtures or literal JSON, then compare the store with a second store read from
// the same file. plainMerge, a one-pair-at-a-time merge, is the reference that mergeImport must
// match on large inputs.
const SnippetShortcut kCmdA{"a", ModifierFlag::Command};
const SnippetShortcut kCmdD{"d", ModifierFlag::Command};
const SnippetShortcut kCmdL{"l", ModifierFlag::Command};

// Runs the callback and returns the code of a thrown SnippetArchiveException, so EXPECT_EQ can
// compare refusals and successes the same way; nullopt means run returned normally. Exceptions of
// other types are not caught here and fail the test.
std::optional<SnippetArchiveError> archiveError(const std::function<void()>& run) {
    try {
        run();
    } catch (const SnippetArchiveException& e) {
        return e.error();
    }
    return std::nullopt;
}

// Builds a snippet whose title and text are both the given text, with the fourth field empty, the
// given shortcut or none, and a usage count of 0; the id string goes through the test uuid helper.
Snippet snippet(const char* id, std::string text, std::optional<SnippetShortcut> shortcut = std::nullopt) {
    return Snippet{uuid(id), text, text, std::nullopt, shortcut, 0};
}

// Each case feeds raw bytes to decodeArchive and expects either one error code or a StoreData with
// the given numbers of root snippets and groups. Accepted forms include a full archive, a
// one-group archive, a copy of the library file and a bare list of groups. A document with a
// format field but no version is read as the library file. A wrong format, unparsable text or an
// unmatched shape gives invalidArchive, while the right format with another version gives
// unsupportedVersion.
TEST(SnippetArchiveDecode, EveryDocumentForm) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<SnippetArchiveError> error;
        std::size_t rootSnippets = 0;
        std::size_t groups = 0;
    };
    // In the last case a single snippet holding only an id makes the archive form fail, and
    // because no other form matches, the whole document is refused as invalidArchive rather than
    // losing just that snippet.
    const Case cases[] = {
        {"library archive", fixture("archive-library.json"), std::nullopt, 1, 4},
        {"group archive", fixture("archive-group.json"), std::nullopt, 0, 1},
        {"a copy of snippets.json", fixture("library.json"), std::nullopt, 2, 2},
        {"a bare list of groups", fixture("legacy-groups.json"), std::nullopt, 0, 2},
        {"format but no version reads as snippets.json", fixture("archive-format-without-version.json"),
         std::nullopt, 2, 2},
        {"another format", fixture("archive-other-format.json"), SnippetArchiveError::invalidArchive},
        {"another version", fixture("archive-version-2.json"), SnippetArchiveError::unsupportedVersion},
        {"none of the forms", fixture("not-a-library.json"), SnippetArchiveError::invalidArchive},
        {"not JSON", "snippets!", SnippetArchiveError::invalidArchive},
        {"an archive with a malformed snippet falls through to nothing",
         R"({"format":"com.corvane.snippets","version":1,"rootSnippets":[{"id":"x"}],"groups":[]})",
         SnippetArchiveError::invalidArchive},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the trace labels each failure with the case name.
        SCOPED_TRACE(c.name);
        StoreData decoded;
        // decoded is assigned only if decodeArchive returns; on a throw it stays
        // default-constructed and archiveError carries the code for the comparison.
        EXPECT_EQ(archiveError([&] { decoded = SnippetStore::decodeArchive(c.bytes); }), c.error);
        // Counts mean something only for accepted documents, so a refused case stops after its
        // error check.
        if (c.error) continue;
        EXPECT_EQ(decoded.rootSnippets.size(), c.rootSnippets);
        EXPECT_EQ(decoded.groups.size(), c.groups);
    }
}

// mergeSnippets appends incoming snippets to target and returns how many it added. Identity is by
// id alone: an id already in target, or one repeated later in incoming, is skipped and the kept
// entry is not touched, while the same text under a new id is added. A shortcut already held in
// target, including by an incoming snippet added earlier in the same call, is cleared on the later
// snippet instead of refusing that snippet.
TEST(SnippetArchiveMerge, SkipsKnownIdsAndClearsShortcutsAlreadyInTheListButNeverComparesTexts) {
    std::vector<Snippet> target{snippet("5E1F0000-0000-4000-8000-000000000001", "kept", kCmdA)};
    std::vector<Snippet> incoming{
        snippet("5E1F0000-0000-4000-8000-000000000001", "would replace"),   // known id: skipped, not updated
        snippet("5E1F0000-0000-4000-8000-000000000002", "kept"),            // same text, new id: added
        snippet("5E1F0000-0000-4000-8000-000000000005", "a again", kCmdA),  // shortcut taken
        snippet("5E1F0000-0000-4000-8000-000000000003", "d first", kCmdD),
        snippet("5E1F0000-0000-4000-8000-000000000004", "d second", kCmdD),  // taken by the one before it
        snippet("5E1F0000-0000-4000-8000-000000000003", "repeat"),           // repeated incoming id
    };
    // Six incoming entries, minus the known id 1 and the second use of id 3, leaves 4 additions,
    // appended in incoming order after the original entry.
    EXPECT_EQ(SnippetStore::mergeSnippets(incoming, target), 4);
    ASSERT_EQ(testing::textsOf(target),
              (std::vector<std::string>{"kept", "kept", "a again", "d first", "d second"}));
    // The original entry keeps Cmd-A even though a later incoming snippet asked for the same
    // shortcut.
    EXPECT_EQ(target[0].customShortcut, kCmdA);
    EXPECT_EQ(target[1].id, uuid("5E1F0000-0000-4000-8000-000000000002"));
    // 'a again' arrived with Cmd-A, which target already held, so it is stored without a shortcut.
    EXPECT_FALSE(target[2].customShortcut);
    EXPECT_EQ(target[3].customShortcut, kCmdD);
    // 'd second' asked for Cmd-D, which 'd first' took one step earlier in the same call.
    EXPECT_FALSE(target[4].customShortcut);
}

// isSameGroup treats two groups as one when their ids match whatever the names, or when their
// names match ignoring case; a name that merely begins with the other's, like 'Workshop', is no
// match.
TEST(SnippetArchiveMerge, SameGroupByIdOrNameIgnoringCase) {
    const SnippetGroup existing{uuid("5E1F0000-0000-4000-8000-000000000010"), "Work", {}, {}, {}, {}};
    struct Case {
        Uuid id;
        const char* name;
        bool same;
    };
    // Only the id and the name vary between these cases; every other field stays empty.
    const Case cases[] = {
        {existing.id, "Other", true},
        {uuid("5E1F0000-0000-4000-8000-000000000011"), "WORK", true},
        {uuid("5E1F0000-0000-4000-8000-000000000011"), "Workshop", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnippetStore::isSameGroup(existing, SnippetGroup{c.id, c.name, {}, {}, {}, {}}), c.same)
            << c.name;
    }
}

using SnippetArchiveImport = StoreTest;

// Imports the same one-group archive into two libraries. An empty library receives the group
// whole, under its own id. A library that already has a group called 'SUPPORT' holding one of the
// snippets receives the others into that group instead.
TEST_F(SnippetArchiveImport, AnExportedGroupImportsIntoAnotherLibrary) {
    // A fresh library receives the group whole, and exporting it again gives the same file.
    auto fresh = open();
    const SnippetImportSummary added = fresh->importGroupArchive(fixture("archive-group.json"));
    const Uuid support = uuid("5E1F0000-0000-4000-8000-000000000050");
    EXPECT_EQ(added.snippetCount, 3);
    EXPECT_EQ(added.groupCount, 1);
    EXPECT_EQ(added.groupID, support);
    // Exporting the imported group yields the fixture bytes exactly, so import then export is a
    // round trip.
    EXPECT_EQ(fresh->exportGroupArchive(support), fixture("archive-group.json"));
    // A fresh store reading the file sees the group, which shows the import was written to disk
    // and not only applied in memory.
    EXPECT_EQ(open()->groups().size(), 1u) << "the import was saved";

    // A library with a "SUPPORT" group that already holds one of the snippets and uses Cmd-L.
    testing::TempFolder other;
    // The receiving group keeps its own name and id, as checked below, while it takes the
    // archive's snippets that are new to it.
    SnippetGroup existing =
        SnippetGroup::make("SUPPORT", {snippet("5E1F0000-0000-4000-8000-000000000051", "Old restart"),
                                       snippet("5E1F0000-0000-4000-8000-0000000000EE", "Old logs", kCmdL)});
    // The library is written before the store opens so the store loads it; encodeStoreData takes
    // root snippets first, then groups.
    ASSERT_TRUE(writeFileAtomically(other.path() / "snippets.json", encodeStoreData({{}, {existing}})));
    SnippetStore store(other.path() / "snippets.json", testing::kLoadTime);
    const SnippetImportSummary merged = store.importGroupArchive(fixture("archive-group.json"));
    // One of the archive's three snippets shares its id with 'Old restart' and is skipped, leaving
    // 2; no group is added because the existing group receives them.
    EXPECT_EQ(merged.snippetCount, 2);
    EXPECT_EQ(merged.groupCount, 0);
    EXPECT_EQ(merged.groupID, existing.id);
    ASSERT_EQ(store.groups().size(), 1u);
    const SnippetGroup& group = store.groups()[0];
    EXPECT_EQ(group.name, "SUPPORT");
    EXPECT_EQ(
        testing::textsOf(group.snippets),
        (std::vector<std::string>{"Old restart", "Old logs", "Please attach the logs from ~/.local/share.",
                                  "I have opened a ticket for this."}));
    // The third snippet asked for Cmd-L, which 'Old logs' holds in the same group, so it arrives
    // without a shortcut.
    EXPECT_FALSE(group.snippets[2].customShortcut) << "Cmd-L was taken in the target group";
    // The file must equal the encoding of what the store now holds, meaning the merged result was
    // saved in full.
    EXPECT_EQ(readWholeFile(other.path() / "snippets.json"),
              encodeStoreData({store.rootSnippets(), store.groups()}));
}

// Exporting a group and importing those bytes back into the same library is a no-op: the group and
// every snippet id are already known, so nothing is counted, groupID points at the existing group,
// and the saved content stays the same.
TEST_F(SnippetArchiveImport, ExportingAndImportingIntoTheSameLibraryAddsNothing) {
    auto store = open();
    ASSERT_TRUE(store->createGroup("Work"));
    const Uuid work = store->groups()[0].id;
    ASSERT_TRUE(store->addGroupSnippet("hello", std::nullopt, work));
    const std::string archive = store->exportGroupArchive(work);
    // The saved content before the import, compared afterwards to show it did not change.
    const std::string before = written();

    const SnippetImportSummary summary = store->importGroupArchive(archive);
    EXPECT_EQ(summary.snippetCount, 0);
    EXPECT_EQ(summary.groupCount, 0);
    EXPECT_EQ(summary.groupID, work);
    EXPECT_EQ(written(), before);

    // The exported document carries the archive format and version 1, and a group export writes
    // rootSnippets as an empty array rather than leaving the key out.
    auto decoded = decodeJson(archive);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["format"], "com.corvane.snippets");
    EXPECT_EQ((*decoded)["version"], 1);
    EXPECT_EQ((*decoded)["rootSnippets"], JsonValue::array());
    // Exporting an id that names no group throws groupNotFound instead of writing an empty
    // archive.
    EXPECT_EQ(archiveError([&] { store->exportGroupArchive(uuid("5E1F0000-0000-4000-8000-0000000000FF")); }),
              SnippetArchiveError::groupNotFound);
}

// A library archive merges its root snippets at the root and its groups by id or name. Its copy of
// a pack that is already installed merges into the installed pack group, where only usage counts
// can change.
TEST_F(SnippetArchiveImport, ALibraryArchiveMergesRootsGroupsAndPackUsage) {
    StoreData library;
    library.rootSnippets.push_back(snippet("5E1F0000-0000-4000-8000-0000000000E1", "mine", kCmdA));
    // The library starts with the arrows pack group installed, so the archive's copy of that pack
    // must add no snippets.
    library.groups.push_back(makeGroup(SnippetPack::arrows).front());
    writeLibrary(encodeStoreData(library));
    auto store = open();
    // Copied before the import so that, after raising one usage count, it can be compared field by
    // field with the pack group afterwards.
    SnippetGroup packBefore = store->groups()[0];

    const SnippetImportSummary summary = store->importArchive(fixture("archive-library.json"));
    // Root "Address" (1), "Seasonal" appended (1), "Links" appended through the merge (2 of its 3), and
    // "LINKS" merged into it (1); the arrows pack was already on, so its group adds nothing.
    EXPECT_EQ(summary.snippetCount, 5);
    EXPECT_EQ(summary.groupCount, 2);
    // A whole-library import names no single receiving group, so groupID is empty.
    EXPECT_FALSE(summary.groupID);

    EXPECT_EQ(testing::textsOf(store->rootSnippets()), (std::vector<std::string>{"mine", "1 Example Road"}));
    // The archive's root snippet asked for Cmd-A, which the existing root 'mine' holds, so it
    // arrives without one.
    EXPECT_FALSE(store->rootSnippets()[1].customShortcut) << "Cmd-A was taken at the root";
    ASSERT_EQ(testing::namesOf(store->groups()),
              (std::vector<std::string>{localizedTitle(SnippetPack::arrows), "Seasonal", "Links"}));
    // Only the usage of the pack's arrow changed: the archive used it 9 times.
    packBefore.snippets[0].usageCount = 9;
    // Comparing the encoded JSON covers every field of the pack group, so any change other than
    // that one usage count fails here.
    EXPECT_EQ(encodeJson(store->groups()[0].toJson()), encodeJson(packBefore.toJson()));

    const SnippetGroup& seasonal = store->groups()[1];
    EXPECT_EQ(seasonal.id, uuid("5E1F0000-0000-4000-8000-000000000080"));
    // The appended user group carries no pack id, pack group id or pack version, so nothing ties
    // it to a pack.
    EXPECT_FALSE(seasonal.packID || seasonal.packGroupID || seasonal.packVersion);
    const SnippetGroup& links = store->groups()[2];
    EXPECT_EQ(links.id, uuid("5E1F0000-0000-4000-8000-000000000090"));
    EXPECT_EQ(testing::textsOf(links.snippets),
              (std::vector<std::string>{"https://docs.example.com", "https://wiki.example.com",
                                        "https://status.example.com"}));
    // The first link keeps Cmd-D; the second asked for the same shortcut within the appended group
    // and loses it, as mergeSnippets clears a shortcut already held in its target.
    EXPECT_EQ(links.snippets[0].customShortcut, kCmdD);
    EXPECT_FALSE(links.snippets[1].customShortcut) << "repeated shortcut inside the appended group";

    // Adding a snippet to 'Seasonal' must succeed, because an imported user group is editable like
    // any other.
    EXPECT_TRUE(store->addGroupSnippet("sleet", std::nullopt, seasonal.id)) << "an ordinary, editable group";
    auto reopened = open();
    EXPECT_EQ(reopened->groups().size(), 3u);
    // A reopened store reads back three groups and arrows as the only enabled pack.
    EXPECT_EQ(reopened->enabledSnippetPacks(), std::set<SnippetPack>{SnippetPack::arrows});
}

// Each case imports one group into a library holding the user group 'Work' and the arrows pack
// group, then checks where the snippet 'new' lands, the counts, and whether the receiving group
// kept the incoming id. A user group matches by id or by name ignoring case. A pack group's name
// does not take the snippets; the incoming group is added with ' 2' after the name instead. An
// incoming id equal to a pack group's id is replaced by a fresh one.
TEST_F(SnippetArchiveImport, WhereAnIncomingGroupGoes) {
    const Uuid work = uuid("5E1F0000-0000-4000-8000-000000000010");
    const std::string arrows = localizedTitle(SnippetPack::arrows);
    const std::string arrowsTwo = arrows + " 2";
    struct Case {
        const char* name;
        // A function of the library, so a case can copy an id that only exists once the loop has
        // built the library.
        std::function<SnippetGroup(const StoreData&)> incoming;
        std::int64_t snippetCount;
        std::int64_t groupCount;
        // Where the snippet "new" ends: "Work" or a new group (by name).
        const char* landsIn;
        bool keepsIncomingId;  // the receiving group has the incoming group's id
    };
    // Every incoming group holds the same single snippet 'new' with id A1, which the library never
    // has, so each case adds exactly one snippet.
    auto group = [](const char* id, std::string name) {
        return SnippetGroup{
            uuid(id), std::move(name), {snippet("5E1F0000-0000-4000-8000-0000000000A1", "new")}, {}, {}, {}};
    };
    const Case cases[] = {
        {"a user group's name in other case",
         [&](const StoreData&) { return group("5E1F0000-0000-4000-8000-000000000099", "wORK"); }, 1, 0,
         "Work", false},
        {"a user group's id under another name",
         [&](const StoreData&) { return group("5E1F0000-0000-4000-8000-000000000010", "Renamed"); }, 1, 0,
         "Work", true},
        {"a pack group's name is not merged into it but numbered",
         [&](const StoreData&) { return group("5E1F0000-0000-4000-8000-000000000099", arrows); }, 1, 1,
         arrowsTwo.c_str(), true},
        {"a pack group's id gets a fresh id",
         [&](const StoreData& lib) {
             SnippetGroup g = group("5E1F0000-0000-4000-8000-000000000099", "Fresh");
             // lib.groups[1] is the pack group the loop just wrote, so this incoming group
             // collides with the pack group's id.
             g.id = lib.groups[1].id;
             return g;
         },
         1, 1, "Fresh", false},
        {"a pack id naming no pack is dropped",
         [&](const StoreData&) {
             SnippetGroup g = group("5E1F0000-0000-4000-8000-000000000099", "Seasonal");
             // 'seasonal' names no pack the library knows, so the import drops the pack id and
             // version and adds an ordinary group named 'Seasonal'.
             g.packID = "seasonal";
             g.packVersion = 7;
             return g;
         },
         1, 1, "Seasonal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const auto path = temp.path() / "snippets.json";
        // Rebuilt in a fresh folder for every case, so one case's import cannot affect the next.
        const StoreData library{
            {}, {SnippetGroup{work, "Work", {}, {}, {}, {}}, makeGroup(SnippetPack::arrows).front()}};
        ASSERT_TRUE(writeFileAtomically(path, encodeStoreData(library)));
        SnippetStore store(path, testing::kLoadTime);
        const SnippetGroup incoming = c.incoming(library);
        SnippetArchive archive;
        archive.groups.push_back(incoming);

        // encodeSnippetArchive writes the archive bytes that importGroupArchive then decodes,
        // exercising the whole read path.
        const SnippetImportSummary summary = store.importGroupArchive(encodeSnippetArchive(archive));
        EXPECT_EQ(summary.snippetCount, c.snippetCount);
        EXPECT_EQ(summary.groupCount, c.groupCount);
        const SnippetGroup& pack = store.groups()[1];
        // The pack group still holds its 14 snippets in every case, so nothing was merged into it.
        EXPECT_EQ(pack.snippets.size(), 14u) << "the pack group is never changed";
        // With no group added, the receiver is 'Work' at index 0; otherwise it is the appended
        // group at the end.
        const SnippetGroup& target = c.groupCount == 0 ? store.groups()[0] : store.groups().back();
        EXPECT_EQ(target.name, c.landsIn);
        EXPECT_EQ(summary.groupID, target.id);
        EXPECT_EQ(target.id == incoming.id, c.keepsIncomingId);
        EXPECT_FALSE(target.isPackGroup());
        EXPECT_EQ(testing::textsOf(target.snippets), std::vector<std::string>{"new"});
        // A copied pack id would make two groups share an id, and the set would then be smaller
        // than the group list.
        std::set<Uuid> ids;
        for (const SnippetGroup& g : store.groups()) ids.insert(g.id);
        EXPECT_EQ(ids.size(), store.groups().size()) << "group ids stay unique";
    }
}

// An exported pack group stands for its pack: importing it turns the pack on and brings its usage.
TEST_F(SnippetArchiveImport, APackGroupTurnsItsPackOnAndCarriesItsUsageCounts) {
    // These three texts are the pack table's snippets at indices 0, 2 and 7, compared by text
    // below.
    const std::string done = "\u2705 Done";
    const std::string blocked = "\U0001F534 Blocked";
    const std::string waiting = "\u23F3 Waiting";
    // The exported group: used often, with one snippet the table does not have.
    SnippetGroup exported = makeGroup(SnippetPack::statuses).front();
    exported.snippets[0].usageCount = 3;  // done
    exported.snippets[2].usageCount = 4;  // blocked
    exported.snippets.push_back(snippet("5E1F0000-0000-4000-8000-0000000000B1", "my own status"));
    SnippetArchive oneGroup;
    oneGroup.groups.push_back(exported);
    SnippetArchive wholeLibrary;
    // The whole-library archive puts the user group 'Notes' before the same pack group.
    wholeLibrary.groups.push_back(
        SnippetGroup::make("Notes", {snippet("5E1F0000-0000-4000-8000-0000000000B2", "n")}));
    wholeLibrary.groups.push_back(exported);

    struct Case {
        const char* name;
        bool packOn;  // the library has the pack already, with its own usage
        bool whole;   // a library import, else a one-group import
        std::int64_t snippetCount;
        std::int64_t groupCount;
    };
    // With the pack off, the import installs the pack's 8 table snippets and one new group, or 9
    // snippets and 2 groups when 'Notes' comes too; with the pack on, only 'Notes' adds anything.
    // 'my own status' never counts because the pack group ends with only its table's snippets.
    const Case cases[] = {
        {"one group, pack off", false, false, 8, 1},
        {"one group, pack on", true, false, 0, 0},
        {"library, pack off", false, true, 9, 2},
        {"library, pack on", true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        SnippetStore store(temp.path() / "snippets.json", testing::kLoadTime);
        if (c.packOn) {
            ASSERT_TRUE(store.setSnippetPack(SnippetPack::statuses, true));
            const SnippetGroup& group = store.groups()[0];
            // Five uses of the first table snippet beat the archive's 3, and one use of the eighth
            // beats the archive's 0, so the larger count must win in either direction.
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(store.recordGroupSnippetUse(group.id, group.snippets[0].id));
            ASSERT_TRUE(store.recordGroupSnippetUse(group.id, group.snippets[7].id));
        }
        // Kept so the test can check that a merge leaves the installed pack group's id in place.
        const std::optional<Uuid> installedBefore =
            c.packOn ? std::optional<Uuid>(store.groups()[0].id) : std::nullopt;

        const SnippetImportSummary summary = c.whole
                                                 ? store.importArchive(encodeSnippetArchive(wholeLibrary))
                                                 : store.importGroupArchive(encodeSnippetArchive(oneGroup));
        EXPECT_EQ(summary.snippetCount, c.snippetCount);
        EXPECT_EQ(summary.groupCount, c.groupCount);
        EXPECT_EQ(store.enabledSnippetPacks(), std::set<SnippetPack>{SnippetPack::statuses});

        const auto pack = std::find_if(store.groups().begin(), store.groups().end(),
                                       [](const SnippetGroup& g) { return g.isPackGroup(); });
        ASSERT_NE(pack, store.groups().end());
        EXPECT_EQ(std::count_if(store.groups().begin(), store.groups().end(),
                                [](const SnippetGroup& g) { return g.isPackGroup(); }),
                  1);
        if (installedBefore) {
            EXPECT_EQ(pack->id, *installedBefore);
        }
        // Whether the pack was installed before or by this import, its group never takes the
        // exported group's id.
        EXPECT_NE(pack->id, exported.id) << "the pack group is the library's own";
        if (c.whole) {
            EXPECT_FALSE(summary.groupID);
        } else {
            // A one-group import reports the group it landed in, which here is the pack group.
            EXPECT_EQ(summary.groupID, pack->id);
        }
        // The table's snippets only; each keeps the larger of the two usage counts.
        ASSERT_EQ(pack->snippets.size(), 8u);
        EXPECT_EQ(pack->snippets[0].text, done);
        // The larger of installed 5 and archive 3 is 5 with the pack on; with it off, the
        // archive's 3 is used.
        EXPECT_EQ(pack->snippets[0].usageCount, c.packOn ? 5 : 3);
        EXPECT_EQ(pack->snippets[2].text, blocked);
        // Only the archive used this snippet, 4 times, so 4 in both setups.
        EXPECT_EQ(pack->snippets[2].usageCount, 4);
        EXPECT_EQ(pack->snippets[7].text, waiting);
        // The archive says 0, so the installed library's 1 is kept when the pack was on.
        EXPECT_EQ(pack->snippets[7].usageCount, c.packOn ? 1 : 0);

        // A store freshly read from the file must encode the same as the live one, showing the
        // import was saved exactly as held.
        SnippetStore reopened(temp.path() / "snippets.json", testing::kLoadTime);
        EXPECT_EQ(encodeStoreData({reopened.rootSnippets(), reopened.groups()}),
                  encodeStoreData({store.rootSnippets(), store.groups()}))
            << "saved as it is";
    }
}

// Appended groups whose names clash, ignoring case, with a library group take the first free ' N'
// after the name, and a later incoming group of the same name joins the group appended first. The
// library holds the arrows pack group and a user group already named with ' 2'.
TEST_F(SnippetArchiveImport, AnAppendedGroupNamedLikeAnotherGroupTakesTheFirstFreeNumber) {
    const std::string arrows = localizedTitle(SnippetPack::arrows);
    const std::string statuses = localizedTitle(SnippetPack::statuses);
    auto store = open();
    ASSERT_TRUE(store->setSnippetPack(SnippetPack::arrows, true));
    ASSERT_TRUE(store->createGroup(arrows + " 2"));

    SnippetArchive archive;
    auto group = [](const char* id, std::string name, const char* snippetID, const char* text) {
        return SnippetGroup{uuid(id), std::move(name), {snippet(snippetID, text)}, {}, {}, {}};
    };
    archive.groups = {
        group("5E1F0000-0000-4000-8000-0000000000C1", "arrows", "5E1F0000-0000-4000-8000-0000000000D1", "a"),
        group("5E1F0000-0000-4000-8000-0000000000C2", "ARROWS", "5E1F0000-0000-4000-8000-0000000000D2", "b"),
        // Named like a pack that the same archive turns on further down.
        group("5E1F0000-0000-4000-8000-0000000000C3", statuses, "5E1F0000-0000-4000-8000-0000000000D3", "c"),
        makeGroup(SnippetPack::statuses).front(),
    };
    // 'arrows' clashes with the pack's title, and ' 2' is taken, so it becomes 'arrows 3';
    // 'ARROWS' joins that group; the group named like the statuses pack gets ' 2' even though that
    // pack is only turned on by the archive's last entry.
    const SnippetImportSummary summary = store->importArchive(encodeSnippetArchive(archive));
    // Three groups are added: 'arrows 3', the numbered statuses namesake and the statuses pack
    // group itself.
    EXPECT_EQ(summary.groupCount, 3);
    // The texts 'a', 'b' and 'c' plus the 8 table snippets the statuses pack brings in.
    EXPECT_EQ(summary.snippetCount, 3 + 8);
    ASSERT_EQ(testing::namesOf(store->groups()),
              (std::vector<std::string>{arrows, arrows + " 2", "arrows 3", statuses + " 2", statuses}));
    EXPECT_EQ(testing::textsOf(store->groups()[2].snippets), (std::vector<std::string>{"a", "b"}))
        << "a later namesake joins the renamed group";

    // The library holds no two names that createGroup and renameGroup would refuse.
    for (const SnippetGroup& g : store->groups()) {
        EXPECT_FALSE(store->createGroup(g.name)) << g.name;
    }
    const Uuid renamed = store->groups()[2].id;
    // Renaming the appended group to the pack's title is refused, while renaming it to its own
    // current name succeeds.
    EXPECT_FALSE(store->renameGroup(renamed, statuses));
    EXPECT_TRUE(store->renameGroup(renamed, "arrows 3"));
}

// importGroupArchive refuses a document with no group or more than one as singleGroupRequired, and
// a document of another version as unsupportedVersion; no refusal leaves a library file behind.
TEST_F(SnippetArchiveImport, AOneGroupImportNeedsExactlyOneGroup) {
    auto store = open();
    SnippetArchive none;
    // An archive with one root snippet and no group.
    none.rootSnippets.push_back(snippet("5E1F0000-0000-4000-8000-000000000001", "root"));
    // The library fixture decodes with 4 groups, which is more than a one-group import takes.
    EXPECT_EQ(archiveError([&] { store->importGroupArchive(fixture("archive-library.json")); }),
              SnippetArchiveError::singleGroupRequired);
    EXPECT_EQ(archiveError([&] { store->importGroupArchive(encodeSnippetArchive(none)); }),
              SnippetArchiveError::singleGroupRequired);
    EXPECT_EQ(archiveError([&] { store->importGroupArchive(fixture("archive-version-2.json")); }),
              SnippetArchiveError::unsupportedVersion);
    EXPECT_FALSE(std::filesystem::exists(file())) << "refusals change and write nothing";

    SnippetArchive withRoots = none;
    withRoots.groups.push_back(
        SnippetGroup::make("Only", {snippet("5E1F0000-0000-4000-8000-000000000002", "in")}));
    const SnippetImportSummary summary = store->importGroupArchive(encodeSnippetArchive(withRoots));
    EXPECT_EQ(summary.snippetCount, 1);
    // The single group's snippet is added and the archive's root snippet is not, so the library's
    // root list stays empty.
    EXPECT_TRUE(store->rootSnippets().empty()) << "root snippets beside the group are ignored";
}

// One archive at a time into a library holding the root snippet "Existing" (Cmd-A) and the group
// "Work": what the library holds afterwards and what the summary says. Entries arrive as the archive
// has them; only a shortcut no recorder forms is dropped and a usage count out of range clamped.
TEST_F(SnippetArchiveImport, ImportedEntriesArriveAsTheArchiveHasThem) {
    // Each case gives the raw JSON entries of the two arrays, the expected summary counts, the
    // expected root texts and each group's name and texts, and an optional extra check on the
    // store.
    struct Case {
        const char* name;
        std::string rootSnippets;  // the entries of "rootSnippets"
        std::string groups;        // the entries of "groups"
        std::int64_t added, groupsAdded;
        // The root snippets after the import, then each group's name and texts.
        std::vector<std::string> roots;
        std::vector<std::pair<std::string, std::vector<std::string>>> library;
        std::function<void(const SnippetStore&)> check = nullptr;
    };
    // Builds one root-snippet object: the two-character id is appended to a fixed id prefix and
    // fields is pasted in raw after it.
    auto root = [](const char* id, std::string fields) {
        return std::string(R"({"id":"5E1F0000-0000-4000-8000-0000000000)") + id + R"(",)" + fields + "}";
    };
    // Builds one group object; name and snippets are pasted in raw, so callers pass a name already
    // quoted.
    auto group = [](const char* id, std::string name, std::string snippets) {
        return std::string(R"({"id":"5E1F0000-0000-4000-8000-0000000000)") + id + R"(","name":)" + name +
               R"(,"snippets":[)" + snippets + "]}";
    };
    // What the groups look like when nothing lands in a group: only 'Work' with no snippets.
    const std::vector<std::pair<std::string, std::vector<std::string>>> justWork{{"Work", {}}};
    const Case cases[] = {
        {"a trailing line break is kept",
         root("A1", R"("title":"sig","text":"Regards,\nAnn\n")"),
         "",
         1,
         0,
         {"Existing", "Regards,\nAnn\n"},
         justWork,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().back().title, "sig"); }},
        {"leading spaces are kept",
         root("A1", R"("title":"  indented","text":"    return 0;")"),
         "",
         1,
         0,
         {"Existing", "    return 0;"},
         justWork,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().back().title, "  indented"); }},
        {"the same text under a new id is added",
         root("A1", R"("title":"again","text":"Existing")"),
         "",
         1,
         0,
         {"Existing", "Existing"},
         justWork},
        {"an id the library has is not added again",
         root("E0", R"("title":"newer","text":"Existing, edited","usageCount":9)"),
         "",
         0,
         0,
         {"Existing"},
         justWork,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().front().usageCount, 0) << "not updated"; }},
        {"a repeated id: the first one counts",
         root("A1", R"("title":"t","text":"first")") + "," + root("A1", R"("title":"t","text":"second")"),
         "",
         1,
         0,
         {"Existing", "first"},
         justWork},
        {"a repeated shortcut: the first one keeps it",
         root("A1", R"("title":"t","text":"one","customShortcut":{"key":"k","modifiersRawValue":1048576})") +
             "," +
             root("A2",
                  R"("title":"t","text":"two","customShortcut":{"key":"k","modifiersRawValue":1048576})"),
         "",
         2,
         0,
         {"Existing", "one", "two"},
         justWork,
         [](const SnippetStore& s) {
             // The first of two snippets asking for the same shortcut keeps it.
             EXPECT_EQ(s.rootSnippets()[1].customShortcut, (SnippetShortcut{"k", ModifierFlag::Command}));
             // The second snippet is still added but without the shortcut the first one took.
             EXPECT_FALSE(s.rootSnippets()[2].customShortcut);
         }},
        {"a shortcut the library uses arrives without it",
         root("A1", R"("title":"t","text":"x","customShortcut":{"key":"a","modifiersRawValue":1048576})"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) { EXPECT_FALSE(s.rootSnippets().back().customShortcut); }},
        {"empty text and title arrive as they are",
         root("A1", R"("title":"","text":"")"),
         "",
         1,
         0,
         {"Existing", ""},
         justWork},
        {"a group of the same name in other case receives the snippets",
         "",
         group("B1", R"("WORK")", root("A1", R"("title":"t","text":"  padded\n")")),
         1,
         0,
         {"Existing"},
         {{"Work", {"  padded\n"}}}},
        {"a new group keeps its name as written",
         "",
         group("B1", R"(" Notes\n")", root("A1", R"("title":"t","text":"n")")),
         1,
         1,
         {"Existing"},
         {{"Work", {}}, {" Notes\n", {"n"}}},
         [](const SnippetStore& s) {
             // A group that matches nothing is appended under the id it had in the archive.
             EXPECT_EQ(s.groups().back().id, uuid("5E1F0000-0000-4000-8000-0000000000B1"));
         }},
        {"a shortcut no recorder forms is dropped",
         root(
             "A1",
             R"("title":"t","text":"x","customShortcut":{"key":"abc","modifiersRawValue":18446744073709551615})"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) { EXPECT_FALSE(s.rootSnippets().back().customShortcut); }},
        {"a shortcut without a modifier is dropped",
         root("A1", R"("title":"t","text":"x","customShortcut":{"key":"a","modifiersRawValue":0})"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) { EXPECT_FALSE(s.rootSnippets().back().customShortcut); }},
        {"a recordable shortcut is kept",
         root("A1", R"("title":"t","text":"x","customShortcut":{"key":"k","modifiersRawValue":1179648})"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) {
             // A shortcut with a key and a modifier combination the recorder can form survives
             // with both modifiers.
             EXPECT_EQ(s.rootSnippets().back().customShortcut,
                       (SnippetShortcut{"k", ModifierFlag::Command | ModifierFlag::Shift}));
         }},
        {"a usage count at INT64_MAX is clamped",
         root("A1", R"("title":"t","text":"x","usageCount":9223372036854775807)"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().back().usageCount, kMaxSnippetUsageCount); }},
        {"a negative usage count is clamped",
         root("A1", R"("title":"t","text":"x","usageCount":-5)"),
         "",
         1,
         0,
         {"Existing", "x"},
         justWork,
         [](const SnippetStore& s) { EXPECT_EQ(s.rootSnippets().back().usageCount, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        // Every case starts from the root 'Existing' holding Cmd-A and the empty group 'Work',
        // written to a fresh folder.
        const StoreData library{
            {snippet("5E1F0000-0000-4000-8000-0000000000E0", "Existing", kCmdA)},
            {SnippetGroup{uuid("5E1F0000-0000-4000-8000-0000000000C0"), "Work", {}, {}, {}, {}}}};
        ASSERT_TRUE(writeFileAtomically(folder.path() / "snippets.json", encodeStoreData(library)));
        SnippetStore store(folder.path() / "snippets.json", testing::kLoadTime);
        // The case's entries are spliced as they are into a version 1 archive document, so each
        // case imports exactly that JSON.
        const std::string bytes = R"({"format":"com.corvane.snippets","version":1,"rootSnippets":[)" +
                                  c.rootSnippets + R"(],"groups":[)" + c.groups + "]}";
        const SnippetImportSummary summary = store.importArchive(bytes);
        EXPECT_EQ(summary.snippetCount, c.added);
        EXPECT_EQ(summary.groupCount, c.groupsAdded);
        EXPECT_EQ(testing::textsOf(store.rootSnippets()), c.roots);
        // Groups become name and text pairs so the whole library compares in one assertion.
        std::vector<std::pair<std::string, std::vector<std::string>>> groups;
        for (const SnippetGroup& g : store.groups())
            groups.emplace_back(g.name, testing::textsOf(g.snippets));
        EXPECT_EQ(groups, c.library);
        if (c.check) c.check(store);
        // A second store on the same file must encode the same as the live one, so what was
        // imported was also saved.
        SnippetStore reopened(folder.path() / "snippets.json", testing::kLoadTime);
        EXPECT_EQ(encodeStoreData({reopened.rootSnippets(), reopened.groups()}),
                  encodeStoreData({store.rootSnippets(), store.groups()}))
            << "saved as it is";
    }
}

// When the import drops a shortcut, it logs the entry's position in the archive and its id.
TEST_F(SnippetArchiveImport, ADroppedShortcutIsLoggedWhereItWas) {
    auto store = open();
    testing::LogCapture log;
    // An archive with one group holding one snippet whose shortcut the import drops.
    store->importArchive(R"({"format":"com.corvane.snippets","version":1,"rootSnippets":[],"groups":[{"id":)"
                         R"("5E1F0000-0000-4000-8000-0000000000B1","name":"G","snippets":[{"id":)"
                         R"("5E1F0000-0000-4000-8000-0000000000A1","title":"t","text":"x",)"
                         R"("customShortcut":{"key":"\u001b","modifiersRawValue":1048576}}]}]})");
    // The expected line locates the snippet by its index in groups and then in snippets, followed
    // by its id in parentheses.
    EXPECT_TRUE(
        log.contains("groups[0].snippets[0] (5E1F0000-0000-4000-8000-0000000000A1) arrives without "
                     "its shortcut"))
        << ::testing::PrintToString(log.lines);
}

// A group named by a single space is added under that name as it is, neither refused nor merged.
TEST_F(SnippetArchiveImport, AOneGroupDocumentWithABlankGroupNameImportsThatGroup) {
    auto store = open();
    const std::string bytes =
        R"({"format":"com.corvane.snippets","version":1,"rootSnippets":[],)"
        R"("groups":[{"id":"5E1F0000-0000-4000-8000-0000000000B1","name":" ","snippets":[]}]})";
    const SnippetImportSummary summary = store->importGroupArchive(bytes);
    EXPECT_EQ(summary.groupCount, 1);
    EXPECT_EQ(summary.groupID, uuid("5E1F0000-0000-4000-8000-0000000000B1"));
    EXPECT_EQ(testing::namesOf(store->groups()), std::vector<std::string>{" "});
}

// The import's merge as plainly as it can be written: every incoming group is compared with every group
// of the library, one pair at a time. The hashed merge must give the same library and summary.
SnippetImportSummary plainMerge(StoreData& library, StoreData incoming) {
    // Starts from zero; root snippets merge first, then groups in archive order, so a group
    // appended here can be matched by a later incoming group.
    SnippetImportSummary summary;
    summary.snippetCount =
        SnippetStore::mergeSnippets(std::move(incoming.rootSnippets), library.rootSnippets);
    for (SnippetGroup& group : incoming.groups) {
        // The first library group that isSameGroup accepts receives the snippets; groups appended
        // earlier in this loop are candidates too.
        auto found = std::find_if(library.groups.begin(), library.groups.end(),
                                  [&](const SnippetGroup& g) { return SnippetStore::isSameGroup(g, group); });
        if (found != library.groups.end()) {
            summary.snippetCount += SnippetStore::mergeSnippets(std::move(group.snippets), found->snippets);
            continue;
        }
        // The appended group copies only the id and name and leaves the last three fields empty;
        // its snippets go through mergeSnippets, so repeated ids and shortcuts inside it are
        // filtered like any other merge.
        SnippetGroup appended{group.id, group.name, {}, {}, {}, {}};
        summary.snippetCount += SnippetStore::mergeSnippets(std::move(group.snippets), appended.snippets);
        library.groups.push_back(std::move(appended));
        ++summary.groupCount;
    }
    return summary;
}

// Builds a uuid whose first field carries kind in four hex digits and whose last field carries n
// in twelve, so groups (kind 1) and snippets (kind 2) never share an id. For example kind 2 and n
// 255 give 5E1F0002-0000-4000-8000-0000000000FF.
Uuid numberedID(int kind, int n) {
    char text[40];
    std::snprintf(text, sizeof text, "5E1F%04X-0000-4000-8000-%012X", kind, n);
    return uuid(text);
}

// Group n, with its id from numberedID(1, n) and empty pack fields.
SnippetGroup numberedGroup(int n, std::string name, std::vector<Snippet> snippets = {}) {
    return SnippetGroup{numberedID(1, n), std::move(name), std::move(snippets), {}, {}, {}};
}

// Snippet n with title 't', its id from numberedID(2, n) and a usage count of 0.
Snippet numberedSnippet(int n, std::string text, std::optional<SnippetShortcut> shortcut = std::nullopt) {
    return Snippet{numberedID(2, n), "t", std::move(text), std::nullopt, std::move(shortcut), 0};
}

// For three large inputs, mergeImport must give the same library encoding and counts as
// plainMerge, and also the counts each shape sets down.
TEST(SnippetArchiveMerge, LargeArchivesMergeAsTheOneByOneComparisonWould) {
    struct Shape {
        const char* name;
        StoreData library;
        StoreData incoming;
        std::int64_t snippetCount, groupCount;
        std::size_t groupsAfter;
    };
    std::vector<Shape> shapes;
    {
        // 3,000 new groups among which some names and ids the library already has.
        Shape shape{"many groups", {}, {}, 3'000, 2'990, 10 + 2'990};
        for (int i = 0; i < 10; ++i)
            shape.library.groups.push_back(numberedGroup(i, "Existing " + std::to_string(i)));
        for (int i = 0; i < 3'000; ++i) {
            // Groups 5 to 9 have a library group's id, 10 to 14 a library group's name in capitals.
            std::string name =
                i >= 10 && i < 15 ? "EXISTING " + std::to_string(i - 10) : "Group " + std::to_string(i);
            SnippetGroup group = numberedGroup(i >= 5 && i < 10 ? i : 10'000 + i, std::move(name),
                                               {numberedSnippet(i, "text " + std::to_string(i))});
            shape.incoming.groups.push_back(std::move(group));
        }
        shapes.push_back(std::move(shape));
    }
    {
        // One name in every spelling that compares equal: all 2,000 end in the library's group.
        Shape shape{"one name repeated", {}, {}, 2'000, 0, 1};
        shape.library.groups.push_back(numberedGroup(0, "Stra\u00DFe caf\u00E9"));
        const char* spellings[] = {"STRASSE CAF\u00C9", "strasse cafe\u0301", "Stra\u00DFe Caf\u00E9",
                                   "sTrAsSe CAFE\u0301"};
        for (int i = 0; i < 2'000; ++i) {
            shape.incoming.groups.push_back(numberedGroup(
                1 + i, spellings[i % 4],
                {numberedSnippet(i, "same text", SnippetShortcut{"1", ModifierFlag::Command})}));
        }
        shapes.push_back(std::move(shape));
    }
    {
        // Many snippets in few groups, with ids and shortcuts repeated across groups and texts repeated
        // everywhere: a repeated id is added once, a shortcut kept by its first snippet only.
        // Inbox takes groups 1, 3, 5, 7 (2,000 ids), Outbox is group 0 with 2 (2,000), roots 4,000 ids.
        Shape shape{"many snippets", {}, {}, 2'000 + 2'000 + 4'000, 1, 2};
        // The library's Inbox snippet has id 0, which the groups merging into Inbox never use.
        shape.library.groups.push_back(numberedGroup(0, "Inbox", {numberedSnippet(0, "x")}));
        for (int g = 0; g < 8; ++g) {
            std::vector<Snippet> snippets;
            for (int i = 0; i < 1'000; ++i) {
                snippets.push_back(
                    numberedSnippet((g % 4) * 1'000 + i, "x",
                                    SnippetShortcut{std::string(1, 'a' + i % 26), ModifierFlag::Control}));
            }
            shape.incoming.groups.push_back(
                numberedGroup(100 + g, g % 2 ? "INBOX" : "Outbox", std::move(snippets)));
        }
        for (int i = 0; i < 5'000; ++i)
            shape.incoming.rootSnippets.push_back(numberedSnippet(i % 4'000, "r"));
        shapes.push_back(std::move(shape));
    }
    for (Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        StoreData expected = shape.library;
        // plainMerge works on its own copy of the library, so both merges start from the same
        // data; incoming is passed by value and stays intact for mergeImport.
        const SnippetImportSummary plain = plainMerge(expected, shape.incoming);
        StoreData merged = shape.library;
        const SnippetImportSummary summary = SnippetStore::mergeImport(merged, shape.incoming, false);
        EXPECT_EQ(summary.snippetCount, plain.snippetCount);
        EXPECT_EQ(summary.groupCount, plain.groupCount);
        // Comparing whole encodings checks order, names, ids and shortcuts together.
        EXPECT_EQ(encodeStoreData(merged), encodeStoreData(expected));
        EXPECT_EQ(summary.snippetCount, shape.snippetCount);
        EXPECT_EQ(summary.groupCount, shape.groupCount);
        EXPECT_EQ(merged.groups.size(), shape.groupsAfter);
    }
}

// Usage counts are capped at kMaxSnippetUsageCount: an imported INT64_MAX is clamped, and
// recording a use at the cap or just below it leaves the count at the cap.
TEST_F(SnippetArchiveImport, UsageCountsStopAtTheirMaximum) {
    auto store = open();
    const std::string bytes = R"({"format":"com.corvane.snippets","version":1,"groups":[],"rootSnippets":[)"
                              R"({"id":"5E1F0000-0000-4000-8000-0000000000A1","title":"t","text":"x",)"
                              R"("usageCount":9223372036854775807}]})";
    store->importArchive(bytes);
    // A group with one snippet, so a group-snippet use can be recorded next to the capped root.
    ASSERT_TRUE(store->createGroup("G"));
    ASSERT_TRUE(store->addGroupSnippet("y", std::nullopt, store->groups()[0].id));
    const Uuid id = store->rootSnippets()[0].id;
    EXPECT_TRUE(store->recordRootSnippetUse(id));
    EXPECT_EQ(store->rootSnippets()[0].usageCount, kMaxSnippetUsageCount);
    // Writes the root count straight into the file at the cap and one below, reopens, and records
    // a use; both starting points must end at the cap.
    for (std::int64_t start : {kMaxSnippetUsageCount - 1, kMaxSnippetUsageCount}) {
        std::vector<Snippet> roots{store->rootSnippets()[0]};
        roots[0].usageCount = start;
        writeLibrary(encodeStoreData({roots, store->groups()}));
        auto reopened = open();
        EXPECT_TRUE(reopened->recordRootSnippetUse(id));
        // The group snippet starts at 0; this only checks that recording its use still succeeds.
        EXPECT_TRUE(
            reopened->recordGroupSnippetUse(reopened->groups()[0].id, reopened->groups()[0].snippets[0].id));
        EXPECT_EQ(reopened->rootSnippets()[0].usageCount, kMaxSnippetUsageCount);
    }
    // What the library stores reads back as the same clamped count.
    const std::string stored = R"({"rootSnippets":[{"id":"5E1F0000-0000-4000-8000-0000000000A2","title":"t",)"
                               R"("text":"z","usageCount":9223372036854775807}],"groups":[]})";
    writeLibrary(stored);
    EXPECT_EQ(open()->rootSnippets()[0].usageCount, kMaxSnippetUsageCount);
}

// When the import cannot be saved, it throws saveFailed and the in-memory library stays as it was
// before the import.
TEST(SnippetArchiveImportSave, AnImportThatCannotBeSavedFailsAndLeavesTheLibraryAsItWas) {
    testing::TempFolder temp;
    // 'blocked' is a regular file, so no library file can be written beneath it.
    ASSERT_TRUE(writeFileAtomically(temp.path() / "blocked", "x"));
    testing::LogCapture log;
    SnippetStore store(temp.path() / "blocked" / "snippets.json", testing::kLoadTime);
    // An earlier unsaved change that the failed imports must leave in place.
    ASSERT_TRUE(store.createGroup("Work"));  // kept in memory although unsaved
    // Both import paths run against the same store, the second after the first has already failed.
    for (bool oneGroup : {false, true}) {
        const auto error = archiveError([&] {
            oneGroup ? store.importGroupArchive(fixture("archive-group.json"))
                     : store.importArchive(fixture("archive-library.json"));
        });
        EXPECT_EQ(error, SnippetArchiveError::saveFailed);
        // Nothing from either fixture remains at the root or among the groups, so each failed
        // import's changes were undone.
        EXPECT_TRUE(store.rootSnippets().empty());
        EXPECT_EQ(testing::namesOf(store.groups()), std::vector<std::string>{"Work"});
    }
    // The failed save is reported in the log.
    EXPECT_TRUE(log.contains("not saved"));
}

}  // namespace
}  // namespace corvane
