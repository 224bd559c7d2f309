// Loading and saving "snippets.json": both file forms, a library that reloads unchanged, and what
// happens to a file that cannot be read.
#include <gtest/gtest.h>

#include "base/json_fields.h"
#include "snippet_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::StoreTest;
using testing::uuid;

using SnippetStoreLoad = StoreTest;

std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("snippets.json.unreadable-"))
            out.push_back(entry.path());
    }
    return out;
}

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
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // And through a change and back: a second store sees exactly what the first one holds.
    ASSERT_TRUE(store->addRootSnippet("Another", std::string("A")));
    auto reopened = open();
    EXPECT_EQ(encodeStoreData({reopened->rootSnippets(), reopened->groups()}),
              encodeStoreData({store->rootSnippets(), store->groups()}));
}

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

    ASSERT_TRUE(store->recordGroupSnippetUse(replies.id, replies.snippets[0].id));
    auto document = decodeJson(written());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->is_object());
    EXPECT_EQ((*document)["rootSnippets"], JsonValue::array());
    EXPECT_EQ((*document)["groups"][0]["id"], "5E1F0000-0000-4000-8000-000000000030");
    EXPECT_EQ((*document)["groups"][0]["snippets"][0]["usageCount"], 1);
}

TEST_F(SnippetStoreLoad, NoFileIsAnEmptyStartThatWritesNothingUntilTheFirstChange) {
    auto store = open();
    EXPECT_TRUE(store->rootSnippets().empty());
    EXPECT_TRUE(store->groups().empty());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(movedAside(folder.path()).empty());
}

TEST_F(SnippetStoreLoad, AFileThatCannotBeReadOrDecodedIsMovedAsideBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::string contents;  // empty: a folder stands where the file should be
    };
    const Case cases[] = {
        {"not JSON", "{ this is not json"},
        {"neither form", fixture("not-a-library.json")},
        {"one malformed record",
         R"({"rootSnippets":[{"id":"5E1F0000-0000-4000-8000-000000000001","text":"x"}],)"
         R"("groups":[]})"},
        {"root snippets without groups", R"({"rootSnippets":[]})"},
        {"cannot be read", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const fs::path path = temp.path() / "snippets.json";
        if (c.contents.empty()) {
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
        if (!c.contents.empty()) {
            EXPECT_EQ(readWholeFile(aside[0]), c.contents);
        }

        ASSERT_TRUE(store.createGroup("Fresh"));
        EXPECT_TRUE(decodeLibraryText(readWholeFile(path).value_or("")).has_value());
        EXPECT_EQ(movedAside(temp.path()).size(), 1u);
    }
}

TEST_F(SnippetStoreLoad, AFailedSaveIsLoggedAndReportedWhileTheChangeStays) {
    // A file where the data folder should be makes every write fail.
    ASSERT_TRUE(writeFileAtomically(folder.path() / "blocked", "x"));
    SnippetStore store(folder.path() / "blocked" / "snippets.json", testing::kLoadTime);
    testing::LogCapture log;
    const SnippetChange change = store.addRootSnippetFromText("kept in memory");
    EXPECT_EQ(change, SnippetChange::applied(true));
    EXPECT_TRUE(static_cast<bool>(change));
    EXPECT_EQ(testing::textsOf(store.rootSnippets()), std::vector<std::string>{"kept in memory"});
    EXPECT_TRUE(log.contains("not saved"));
    EXPECT_FALSE(store.save());
}

}  // namespace
}  // namespace corvane
