// Loading and saving "snippets.json": both file forms, a library that reloads unchanged, and what
// happens to a file that cannot be read.
#include <gtest/gtest.h>

#include "../support/hostile_links.h"
#include "base/json_fields.h"
#include "snippet_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::StoreTest;
using testing::uuid;

using SnippetStoreLoad = StoreTest;

// Returns the entries whose names begin with "snippets.json.unreadable-", the name given to a file
// the store set aside. The rest of the name varies, so the match is by prefix only.
std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("snippets.json.unreadable-"))
            out.push_back(entry.path());
    }
    return out;
}

// Loading a library in the store's own form does not write. A save then reproduces the fixture
// byte for byte.
TEST_F(SnippetStoreLoad, ALibraryWrittenByTheStoreReloadsUnchanged) {
    writeLibrary(fixture("library.json"));
    const auto before = testing::fileIdentity(file());
    auto store = open();
    EXPECT_EQ(testing::fileIdentity(file()), before) << "loading alone must not write";

    ASSERT_EQ(store->rootSnippets().size(), 2u);
    const Snippet& greeting = store->rootSnippets()[0];
    EXPECT_EQ(greeting.id, uuid("5E1F0000-0000-4000-8000-000000000001"));
    EXPECT_EQ(greeting.text, "Hello and/or goodbye");
    EXPECT_EQ(greeting.shortcut, 3);
    EXPECT_EQ(greeting.customShortcut, (SnippetShortcut{"g", 0x120000}));
    EXPECT_EQ(greeting.usageCount, 7);
    EXPECT_EQ(store->rootSnippets()[1].text, "Caf\u00E9 \u2615 line one\nline two");
    EXPECT_EQ(testing::namesOf(store->groups()), (std::vector<std::string>{"Work", "Retired pack"}));
    EXPECT_EQ(store->groups()[1].packID, "retiredPack");

    ASSERT_TRUE(store->save());
    EXPECT_EQ(written(), fixture("library.json"));
    // Masking with perms::all keeps only the permission bits. The saved file must be readable and
    // writable by its owner alone.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // And through a change and back: a second store sees exactly what the first one holds.
    ASSERT_TRUE(store->addRootSnippet("Another", std::string("A")));
    // The second store reads only the file, so matching encodings show that the added snippet was
    // saved.
    auto reopened = open();
    EXPECT_EQ(encodeStoreData({reopened->rootSnippets(), reopened->groups()}),
              encodeStoreData({store->rootSnippets(), store->groups()}));
}

// The older form, a bare array of groups, loads with no root snippets, and a missing usageCount
// reads as 0. The file keeps that form until a change is made, at which point it is rewritten as
// an object.
TEST_F(SnippetStoreLoad, AHandWrittenBareListOfGroupsLoadsAndKeepsItsFormUntilTheFirstChange) {
    writeLibrary(fixture("legacy-groups.json"));
    auto store = open();
    EXPECT_TRUE(store->rootSnippets().empty());
    ASSERT_EQ(testing::namesOf(store->groups()), (std::vector<std::string>{"Replies", "Empty"}));
    const SnippetGroup& replies = store->groups()[0];
    EXPECT_EQ(replies.id, uuid("5E1F0000-0000-4000-8000-000000000030"));
    EXPECT_EQ(testing::textsOf(replies.snippets),
              (std::vector<std::string>{"Thanks, on it!", "I'll get back to you tomorrow."}));
    EXPECT_EQ(replies.snippets[0].usageCount, 0);
    EXPECT_EQ(replies.snippets[1].usageCount, 0);
    EXPECT_EQ(replies.snippets[1].customShortcut, (SnippetShortcut{"l", 0x100000}));
    EXPECT_EQ(written(), fixture("legacy-groups.json"));

    // Recording a use raises the count from 0 to 1 and saves. The document is then an object with
    // an empty rootSnippets array, and group ids are kept.
    ASSERT_TRUE(store->recordGroupSnippetUse(replies.id, replies.snippets[0].id));
    auto document = decodeJson(written());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->is_object());
    EXPECT_EQ((*document)["rootSnippets"], JsonValue::array());
    EXPECT_EQ((*document)["groups"][0]["id"], "5E1F0000-0000-4000-8000-000000000030");
    EXPECT_EQ((*document)["groups"][0]["snippets"][0]["usageCount"], 1);
}

// With no file, the store starts empty, creates nothing, and sets nothing aside.
TEST_F(SnippetStoreLoad, NoFileIsAnEmptyStartThatWritesNothingUntilTheFirstChange) {
    auto store = open();
    EXPECT_TRUE(store->rootSnippets().empty());
    EXPECT_TRUE(store->groups().empty());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(movedAside(folder.path()).empty());
}

// For each failure the original is moved aside under the "unreadable-" name, its contents intact,
// and the log names it. The path is left free. The first change then writes a fresh library there,
// without setting a second file aside.
TEST_F(SnippetStoreLoad, AFileThatCannotBeReadOrDecodedIsMovedAsideBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::string contents;  // empty: a folder stands where the file should be
    };
    const Case cases[] = {
        {"not JSON", "{ this is not json"},
        {"neither form", fixture("not-a-library.json")},
        {"root snippets without groups", R"({"rootSnippets":[]})"},
        {"cannot be read", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const fs::path path = temp.path() / "snippets.json";
        // An empty contents string stands for a folder at the library's path, which cannot be read
        // as a file.
        if (c.contents.empty()) {
            // Making the folder with a child inside means the path is a folder that is not empty.
            fs::create_directories(path / "inside");
        } else {
            ASSERT_TRUE(writeFileAtomically(path, c.contents));
        }
        testing::LogCapture log;
        SnippetStore store(path, testing::kLoadTime);
        EXPECT_TRUE(store.rootSnippets().empty());
        EXPECT_TRUE(store.groups().empty());
        EXPECT_FALSE(fs::exists(path));
        const auto aside = movedAside(temp.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(aside[0].filename().string()));
        // A folder has no contents to compare, so only real files are checked byte for byte.
        if (!c.contents.empty()) {
            EXPECT_EQ(readWholeFile(aside[0]), c.contents);
        }

        ASSERT_TRUE(store.createGroup("Fresh"));
        EXPECT_TRUE(decodeLibraryText(readWholeFile(path).value_or("")).has_value());
        EXPECT_EQ(movedAside(temp.path()).size(), 1u);
    }
}

// One damaged record of each kind: a root snippet, a snippet of a user group, a group, a pack snippet.
const char* const kLibraryWithBadRecords = R"({
  "groups": [
    {"id": "5E1F0000-0000-4000-8000-000000000010", "name": "Work", "snippets": [
      {"id": "5E1F0000-0000-4000-8000-000000000011", "text": "no title"},
      {"id": "5E1F0000-0000-4000-8000-000000000012", "text": "Best regards", "title": "Sign-off",
       "usageCount": 2}]},
    {"id": "not a uuid", "name": "Broken", "snippets": []},
    {"id": "5E1F0000-0000-4000-8000-000000000030", "name": "Statuses", "packID": "statuses",
     "packGroupID": "main", "packVersion": 1, "snippets": [
      {"id": "5E1F0000-0000-4000-8000-000000000031", "text": "\u2705 Done", "title": "\u2705 Done",
       "usageCount": 4},
      {"id": "5E1F0000-0000-4000-8000-000000000032", "text": 5, "title": "a number"}]}
  ],
  "rootSnippets": [
    {"id": "5E1F0000-0000-4000-8000-000000000001", "text": "kept", "title": "Kept", "usageCount": 1},
    {"id": "5E1F0000-0000-4000-8000-000000000002", "title": "no text"}
  ]
})";

// Damage inside single records drops only those records and keeps the rest. Each dropped record is
// logged by its position in the stored file, so "Broken" is groups[1] and the pack snippet is
// groups[2].snippets[1], even though only two groups remain.
TEST_F(SnippetStoreLoad, ARecordThatCannotBeDecodedIsLeftOutAndTheOthersLoad) {
    writeLibrary(kLibraryWithBadRecords);
    testing::LogCapture log;
    auto store = open();

    EXPECT_EQ(testing::textsOf(store->rootSnippets()), std::vector<std::string>{"kept"});
    ASSERT_EQ(store->groups().size(), 2u);
    EXPECT_EQ(store->groups()[0].name, "Work");
    EXPECT_EQ(testing::textsOf(store->groups()[0].snippets), std::vector<std::string>{"Best regards"});
    // The pack group that lost a snippet is rebuilt whole from its table, keeping the usage it had.
    const SnippetGroup& statuses = store->groups()[1];
    EXPECT_EQ(statuses.packID, "statuses");
    // The rebuilt statuses group has all 8 rows of the table, and "Done" keeps its stored usage of
    // 4.
    ASSERT_EQ(statuses.snippets.size(), 8u);
    EXPECT_EQ(statuses.snippets[0].text, "\u2705 Done");
    EXPECT_EQ(statuses.snippets[0].usageCount, 4);

    for (const char* record :
         {"rootSnippets[1]", "groups[0].snippets[0]", "groups[1]", "groups[2].snippets[1]"}) {
        EXPECT_TRUE(log.contains(std::string("left out the record ") + record)) << record;
    }
    // The original is kept aside, and what loaded is already on disk.
    const auto aside = movedAside(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readWholeFile(aside[0]), std::string(kLibraryWithBadRecords));
    EXPECT_TRUE(log.contains(aside[0].filename().string()));
    // The loaded library already replaces the damaged file on disk, so the dropped records are
    // gone from it.
    EXPECT_EQ(written(), encodeStoreData({store->rootSnippets(), store->groups()}));
}

// Each case repeats one key. The first value that holds something wins: a non-empty list over an
// empty one, in either order. For a repeated name, where both values hold something, the first
// name is kept. The log names the key by its path.
TEST_F(SnippetStoreLoad, ARepeatedKeyIsReadAsDamageKeepingTheFirstValueThatHoldsSomething) {
    const std::string work =
        R"({"id": "5E1F0000-0000-4000-8000-000000000010", "name": "Work", "snippets": []})";
    const std::string home =
        R"({"id": "5E1F0000-0000-4000-8000-000000000011", "name": "Home", "snippets": []})";
    const std::string kept =
        R"({"id": "5E1F0000-0000-4000-8000-000000000001", "text": "kept", "title": "Kept", "usageCount": 1})";
    struct Case {
        const char* name;
        std::string library;
        std::vector<std::string> groups;
        std::vector<std::string> roots;
        std::string repeated;
    };
    const Case cases[] = {
        {"groups, then an empty list",
         R"({"rootSnippets": [], "groups": [)" + work + "," + home + R"(], "groups": []})",
         {"Work", "Home"},
         {},
         "groups"},
        {"an empty list, then groups",
         R"({"groups": [], "rootSnippets": [], "groups": [)" + home + "]}",
         {"Home"},
         {},
         "groups"},
        {"root snippets twice",
         R"({"groups": [], "rootSnippets": [)" + kept + R"(], "rootSnippets": []})",
         {},
         {"kept"},
         "rootSnippets"},
        {"inside a group",
         R"({"rootSnippets": [], "groups": [{"id": "5E1F0000-0000-4000-8000-000000000010", "name": "Work",)"
         R"( "name": "Other", "snippets": []}]})",
         {"Work"},
         {},
         "groups[0].name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is cleared between cases, so exactly one set-aside file belongs to each case.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        writeLibrary(c.library);
        testing::LogCapture log;
        auto store = open();
        EXPECT_EQ(testing::namesOf(store->groups()), c.groups);
        EXPECT_EQ(testing::textsOf(store->rootSnippets()), c.roots);
        EXPECT_TRUE(log.contains("the key " + c.repeated + " is repeated"));
        // The original is kept aside, and what loaded is already on disk.
        const auto aside = movedAside(folder.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readWholeFile(aside[0]), c.library);
        EXPECT_EQ(written(), encodeStoreData({store->rootSnippets(), store->groups()}));
    }
}

TEST(SnippetStoreDamagedFile, IsNeverWrittenOverWhileItCannotBeMovedAside) {
    // A name so long that the aside name does not fit in a folder entry: the move fails.
    testing::TempFolder temp;
    // The file name is 235 letters plus ".json", 240 characters in all, so adding the set-aside
    // ending makes a name too long for the folder.
    const fs::path path = temp.path() / (std::string(235, 's') + ".json");
    ASSERT_TRUE(writeFileAtomically(path, kLibraryWithBadRecords));
    testing::LogCapture log;
    SnippetStore store(path, testing::kLoadTime);
    EXPECT_EQ(testing::textsOf(store.rootSnippets()), std::vector<std::string>{"kept"});
    EXPECT_TRUE(log.contains("cannot be moved aside"));

    // While the damaged file is still in place, a change stays in memory but is not saved.
    // saveFailed reports this, the file's bytes stay unchanged, and the log repeats that the file
    // cannot be moved aside.
    const SnippetChange refused = store.createGroup("Fresh");
    EXPECT_TRUE(refused.saveFailed());
    EXPECT_EQ(readWholeFile(path), std::string(kLibraryWithBadRecords));
    EXPECT_TRUE(log.contains("still cannot be moved aside"));

    // Once the user has taken the damaged file away, the next change is saved.
    fs::rename(path, temp.path() / "rescued.json");
    // With the damaged file renamed away, the path is free and the next change saves. The saved
    // file holds every group the store has, including the earlier "Fresh".
    const SnippetChange saved = store.createGroup("Later");
    EXPECT_FALSE(saved.saveFailed());
    auto reread = decodeLibraryText(readWholeFile(path).value_or(""));
    ASSERT_TRUE(reread);
    EXPECT_EQ(testing::namesOf(reread->groups), testing::namesOf(store.groups()));
}

TEST_F(SnippetStoreLoad, AFailedSaveIsLoggedAndReportedWhileTheChangeStays) {
    // A file where the data folder should be makes every write fail.
    ASSERT_TRUE(writeFileAtomically(folder.path() / "blocked", "x"));
    // The parent of the library path is a regular file, so every write fails with "Not a
    // directory".
    SnippetStore store(folder.path() / "blocked" / "snippets.json", testing::kLoadTime);
    testing::LogCapture log;
    const SnippetChange change = store.addRootSnippetFromText("kept in memory");
    // The change still counts as applied, and it converts to true. The test pairs applied(true)
    // with the failed save logged below, while the snippet stays in memory.
    EXPECT_EQ(change, SnippetChange::applied(true));
    EXPECT_TRUE(static_cast<bool>(change));
    EXPECT_EQ(testing::textsOf(store.rootSnippets()), std::vector<std::string>{"kept in memory"});
    EXPECT_TRUE(log.contains("not saved"));
    EXPECT_TRUE(log.contains("Not a directory")) << "the reason is logged";
    // An explicit save fails for the same reason.
    EXPECT_FALSE(store.save());
}

TEST_F(SnippetStoreLoad, ALibraryKeptBehindASymbolicLinkIsWrittenThroughIt) {
    const fs::path real = folder.path() / "dotfiles" / "snippets.json";
    fs::create_directories(real.parent_path());
    ASSERT_TRUE(writeFileAtomically(real, fixture("library.json")));
    // The library path is a symbolic link to the real file in another folder.
    fs::create_symlink(real, file());
    auto store = open();
    ASSERT_TRUE(store->addRootSnippetFromText("through the link"));
    // After a save the link is still a link, and the new contents are in the file it points to.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(readWholeFile(real), encodeStoreData({store->rootSnippets(), store->groups()}));
}

TEST_F(SnippetStoreLoad, ALinkToWhatIsNoLibraryIsKeptAsideAndNothingOutsideIsTouched) {
    // Each case puts at the library path a link to something that is not a library. The store
    // starts empty, and its first save must leave the link's target untouched, set the link aside,
    // and write a fresh file at the path holding only the new snippet.
    for (const linkfixtures::HostileLink& c : linkfixtures::hostileLinks()) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / c.name / "data" / "snippets.json";
        const linkfixtures::LinkedTarget target(c.thing, folder.path() / c.name / "out", path);
        SnippetStore store(path, testing::kLoadTime);
        EXPECT_TRUE(store.rootSnippets().empty());

        ASSERT_TRUE(store.addRootSnippetFromText("saved"));
        target.expectUntouched();
        linkfixtures::expectLinkKeptAsideAndAFreshFile(path, target.path());
        auto reread = decodeLibraryText(readWholeFile(path).value_or(""));
        ASSERT_TRUE(reread);
        EXPECT_EQ(testing::textsOf(reread->rootSnippets), std::vector<std::string>{"saved"});
    }
}

}  // namespace
}  // namespace corvane
