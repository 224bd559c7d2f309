// Snippet archives: the document forms an import reads, exporting a group, and merging imported
// snippets and groups into a library.
#include <gtest/gtest.h>

#include <functional>

#include "base/json_fields.h"
#include "platform/modifiers.h"
#include "snippet_test_support.h"

namespace corvane {
namespace {

using testing::fixture;
using testing::StoreTest;
using testing::uuid;

const SnippetShortcut kCmdA{"a", ModifierFlag::Command};
const SnippetShortcut kCmdD{"d", ModifierFlag::Command};
const SnippetShortcut kCmdL{"l", ModifierFlag::Command};

std::optional<SnippetArchiveError> archiveError(const std::function<void()>& run) {
    try {
        run();
    } catch (const SnippetArchiveException& e) {
        return e.error();
    }
    return std::nullopt;
}

Snippet snippet(const char* id, std::string text, std::optional<SnippetShortcut> shortcut = std::nullopt) {
    return Snippet{uuid(id), text, text, std::nullopt, shortcut, 0};
}

TEST(SnippetArchiveDecode, EveryDocumentForm) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<SnippetArchiveError> error;
        std::size_t rootSnippets = 0;
        std::size_t groups = 0;
    };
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
        SCOPED_TRACE(c.name);
        StoreData decoded;
        EXPECT_EQ(archiveError([&] { decoded = SnippetStore::decodeArchive(c.bytes); }), c.error);
        if (c.error) continue;
        EXPECT_EQ(decoded.rootSnippets.size(), c.rootSnippets);
        EXPECT_EQ(decoded.groups.size(), c.groups);
    }
}

TEST(SnippetArchiveMerge, SkipsKnownIdsAndClearsShortcutsAlreadyInTheList) {
    std::vector<Snippet> target{snippet("5E1F0000-0000-4000-8000-000000000001", "kept", kCmdA)};
    std::vector<Snippet> incoming{
        snippet("5E1F0000-0000-4000-8000-000000000001", "would replace"),  // known id: skipped, not updated
        snippet("5E1F0000-0000-4000-8000-000000000002", "kept", kCmdA),  // same text is fine; shortcut taken
        snippet("5E1F0000-0000-4000-8000-000000000003", "d first", kCmdD),
        snippet("5E1F0000-0000-4000-8000-000000000004", "d second", kCmdD),  // taken by the one before it
        snippet("5E1F0000-0000-4000-8000-000000000003", "repeat"),           // repeated incoming id
    };
    EXPECT_EQ(SnippetStore::mergeSnippets(incoming, target), 3);
    ASSERT_EQ(testing::textsOf(target), (std::vector<std::string>{"kept", "kept", "d first", "d second"}));
    EXPECT_EQ(target[0].customShortcut, kCmdA);
    EXPECT_FALSE(target[1].customShortcut);
    EXPECT_EQ(target[2].customShortcut, kCmdD);
    EXPECT_FALSE(target[3].customShortcut);
}

TEST(SnippetArchiveMerge, SameGroupByIdOrNameIgnoringCase) {
    const SnippetGroup existing{uuid("5E1F0000-0000-4000-8000-000000000010"), "Work", {}, {}, {}, {}};
    struct Case {
        Uuid id;
        const char* name;
        bool same;
    };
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

TEST_F(SnippetArchiveImport, AnExportedGroupImportsIntoAnotherLibrary) {
    // A fresh library receives the group whole, and exporting it again gives the same file.
    auto fresh = open();
    const SnippetImportSummary added = fresh->importGroupArchive(fixture("archive-group.json"));
    const Uuid support = uuid("5E1F0000-0000-4000-8000-000000000050");
    EXPECT_EQ(added.snippetCount, 3);
    EXPECT_EQ(added.groupCount, 1);
    EXPECT_EQ(added.groupID, support);
    EXPECT_EQ(fresh->exportGroupArchive(support), fixture("archive-group.json"));
    EXPECT_EQ(open()->groups().size(), 1u) << "the import was saved";

    // A library with a "SUPPORT" group that already holds one of the snippets and uses Cmd-L.
    testing::TempFolder other;
    SnippetGroup existing =
        SnippetGroup::make("SUPPORT", {snippet("5E1F0000-0000-4000-8000-000000000051", "Old restart"),
                                       snippet("5E1F0000-0000-4000-8000-0000000000EE", "Old logs", kCmdL)});
    ASSERT_TRUE(writeFileAtomically(other.path() / "snippets.json", encodeStoreData({{}, {existing}})));
    SnippetStore store(other.path() / "snippets.json", testing::kLoadTime);
    const SnippetImportSummary merged = store.importGroupArchive(fixture("archive-group.json"));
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
    EXPECT_FALSE(group.snippets[2].customShortcut) << "Cmd-L was taken in the target group";
    EXPECT_EQ(readWholeFile(other.path() / "snippets.json"),
              encodeStoreData({store.rootSnippets(), store.groups()}));
}

TEST_F(SnippetArchiveImport, ExportingAndImportingIntoTheSameLibraryAddsNothing) {
    auto store = open();
    ASSERT_TRUE(store->createGroup("Work"));
    const Uuid work = store->groups()[0].id;
    ASSERT_TRUE(store->addGroupSnippet("hello", std::nullopt, work));
    const std::string archive = store->exportGroupArchive(work);
    const std::string before = written();

    const SnippetImportSummary summary = store->importGroupArchive(archive);
    EXPECT_EQ(summary.snippetCount, 0);
    EXPECT_EQ(summary.groupCount, 0);
    EXPECT_EQ(summary.groupID, work);
    EXPECT_EQ(written(), before);

    auto decoded = decodeJson(archive);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["format"], "com.corvane.snippets");
    EXPECT_EQ((*decoded)["version"], 1);
    EXPECT_EQ((*decoded)["rootSnippets"], JsonValue::array());
    EXPECT_EQ(archiveError([&] { store->exportGroupArchive(uuid("5E1F0000-0000-4000-8000-0000000000FF")); }),
              SnippetArchiveError::groupNotFound);
}

TEST_F(SnippetArchiveImport, ALibraryArchiveMergesRootsAndGroupsButLeavesPacksAlone) {
    StoreData library;
    library.rootSnippets.push_back(snippet("5E1F0000-0000-4000-8000-0000000000E1", "mine", kCmdA));
    library.groups.push_back(makeGroup(SnippetPack::arrows).front());
    writeLibrary(encodeStoreData(library));
    auto store = open();
    const std::string packBefore = encodeJson(store->groups()[0].toJson());

    const SnippetImportSummary summary = store->importArchive(fixture("archive-library.json"));
    // Root "Address" (1), "Seasonal" appended (1), "Links" appended through the merge (2 of its 3), and
    // "LINKS" merged into it (1); the arrows pack's group is not user data.
    EXPECT_EQ(summary.snippetCount, 5);
    EXPECT_EQ(summary.groupCount, 2);
    EXPECT_FALSE(summary.groupID);

    EXPECT_EQ(testing::textsOf(store->rootSnippets()), (std::vector<std::string>{"mine", "1 Example Road"}));
    EXPECT_FALSE(store->rootSnippets()[1].customShortcut) << "Cmd-A was taken at the root";
    ASSERT_EQ(testing::namesOf(store->groups()),
              (std::vector<std::string>{localizedTitle(SnippetPack::arrows), "Seasonal", "Links"}));
    EXPECT_EQ(encodeJson(store->groups()[0].toJson()), packBefore);

    const SnippetGroup& seasonal = store->groups()[1];
    EXPECT_EQ(seasonal.id, uuid("5E1F0000-0000-4000-8000-000000000080"));
    EXPECT_FALSE(seasonal.packID || seasonal.packGroupID || seasonal.packVersion);
    const SnippetGroup& links = store->groups()[2];
    EXPECT_EQ(links.id, uuid("5E1F0000-0000-4000-8000-000000000090"));
    EXPECT_EQ(testing::textsOf(links.snippets),
              (std::vector<std::string>{"https://docs.example.com", "https://wiki.example.com",
                                        "https://status.example.com"}));
    EXPECT_EQ(links.snippets[0].customShortcut, kCmdD);
    EXPECT_FALSE(links.snippets[1].customShortcut) << "repeated shortcut inside the appended group";

    EXPECT_TRUE(store->addGroupSnippet("sleet", std::nullopt, seasonal.id)) << "an ordinary, editable group";
    auto reopened = open();
    EXPECT_EQ(reopened->groups().size(), 3u);
    EXPECT_EQ(reopened->enabledSnippetPacks(), std::set<SnippetPack>{SnippetPack::arrows});
}

TEST_F(SnippetArchiveImport, WhereAnIncomingGroupGoes) {
    const Uuid work = uuid("5E1F0000-0000-4000-8000-000000000010");
    const std::string arrows = localizedTitle(SnippetPack::arrows);
    struct Case {
        const char* name;
        std::function<SnippetGroup(const StoreData&)> incoming;
        std::int64_t snippetCount;
        std::int64_t groupCount;
        // Where the snippet "new" ends: "Work", a new group (by name), or nowhere.
        const char* landsIn;
        bool keepsIncomingId;  // the receiving group has the incoming group's id
    };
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
        {"a pack group's name is not merged into it",
         [&](const StoreData&) { return group("5E1F0000-0000-4000-8000-000000000099", arrows); }, 1, 1,
         arrows.c_str(), true},
        {"a pack group's id gets a fresh id",
         [&](const StoreData& lib) {
             SnippetGroup g = group("5E1F0000-0000-4000-8000-000000000099", "Fresh");
             g.id = lib.groups[1].id;
             return g;
         },
         1, 1, "Fresh", false},
        {"a group of a built-in pack is skipped",
         [&](const StoreData&) {
             SnippetGroup g = group("5E1F0000-0000-4000-8000-000000000099", "Statuses");
             g.packID = "statuses";
             g.packGroupID = "main";
             g.packVersion = 1;
             return g;
         },
         0, 0, nullptr, false},
        {"a pack id naming no pack is dropped",
         [&](const StoreData&) {
             SnippetGroup g = group("5E1F0000-0000-4000-8000-000000000099", "Seasonal");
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
        const StoreData library{
            {}, {SnippetGroup{work, "Work", {}, {}, {}, {}}, makeGroup(SnippetPack::arrows).front()}};
        ASSERT_TRUE(writeFileAtomically(path, encodeStoreData(library)));
        SnippetStore store(path, testing::kLoadTime);
        const SnippetGroup incoming = c.incoming(library);
        SnippetArchive archive;
        archive.groups.push_back(incoming);

        const SnippetImportSummary summary = store.importGroupArchive(encodeSnippetArchive(archive));
        EXPECT_EQ(summary.snippetCount, c.snippetCount);
        EXPECT_EQ(summary.groupCount, c.groupCount);
        const SnippetGroup& pack = store.groups()[1];
        EXPECT_EQ(pack.snippets.size(), 14u) << "the pack group is never changed";
        if (c.landsIn == nullptr) {
            EXPECT_EQ(store.groups().size(), 2u);
            EXPECT_FALSE(summary.groupID);
            continue;
        }
        const SnippetGroup& target = c.groupCount == 0 ? store.groups()[0] : store.groups().back();
        EXPECT_EQ(target.name, c.landsIn);
        EXPECT_EQ(summary.groupID, target.id);
        EXPECT_EQ(target.id == incoming.id, c.keepsIncomingId);
        EXPECT_FALSE(target.isPackGroup());
        EXPECT_EQ(testing::textsOf(target.snippets), std::vector<std::string>{"new"});
        std::set<Uuid> ids;
        for (const SnippetGroup& g : store.groups()) ids.insert(g.id);
        EXPECT_EQ(ids.size(), store.groups().size()) << "group ids stay unique";
    }
}

TEST_F(SnippetArchiveImport, AOneGroupImportNeedsExactlyOneGroup) {
    auto store = open();
    SnippetArchive none;
    none.rootSnippets.push_back(snippet("5E1F0000-0000-4000-8000-000000000001", "root"));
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
    EXPECT_TRUE(store->rootSnippets().empty()) << "root snippets beside the group are ignored";
}

TEST(SnippetArchiveImportSave, AnImportThatCannotBeSavedFailsAndLeavesTheLibraryAsItWas) {
    testing::TempFolder temp;
    ASSERT_TRUE(writeFileAtomically(temp.path() / "blocked", "x"));
    testing::LogCapture log;
    SnippetStore store(temp.path() / "blocked" / "snippets.json", testing::kLoadTime);
    ASSERT_TRUE(store.createGroup("Work"));  // kept in memory although unsaved
    for (bool oneGroup : {false, true}) {
        const auto error = archiveError([&] {
            oneGroup ? store.importGroupArchive(fixture("archive-group.json"))
                     : store.importArchive(fixture("archive-library.json"));
        });
        EXPECT_EQ(error, SnippetArchiveError::saveFailed);
        EXPECT_TRUE(store.rootSnippets().empty());
        EXPECT_EQ(testing::namesOf(store.groups()), std::vector<std::string>{"Work"});
    }
    EXPECT_TRUE(log.contains("not saved"));
}

}  // namespace
}  // namespace corvane
