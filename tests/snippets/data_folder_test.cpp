// Settling the data folder at start: creation, the move from the legacy name (which makes the moved folder
// private), and the cases where the move cannot happen.
#include <gtest/gtest.h>

#include "platform/sim/sim_paths.h"
#include "snippet_test_support.h"
#include "snippets/data_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// legacyAndDanglingCurrentLink puts a symbolic link at the current name that points at a path that
// does not exist, so the current name is taken but is not a folder and the move cannot happen.
enum class Setup { neither, currentOnly, legacyOnly, both, legacyAndDanglingCurrentLink };

// expectLegacyUsed chooses which path settleDataFolder must return, expectLegacyLeft whether the
// legacy path must still exist afterwards, and expectFileFrom the content its snippets.json must
// hold.
struct FolderCase {
    const char* name;
    Setup setup;
    bool expectLegacyUsed;  // else the current folder
    bool expectLegacyLeft;
    const char* expectFileFrom;  // which folder's "snippets.json" the result holds, or nullptr
};

TEST(SettleDataFolder, EachStartingState) {
    // When both folders exist the current one wins and the legacy one is left untouched; when the
    // dangling link blocks the move, the legacy folder is returned in place and stays.
    const FolderCase cases[] = {
        {"neither exists: created", Setup::neither, false, false, nullptr},
        {"current only: kept", Setup::currentOnly, false, false, "current"},
        {"legacy only: moved", Setup::legacyOnly, false, false, "legacy"},
        {"both: legacy left in place", Setup::both, false, true, "current"},
        {"move fails: legacy used", Setup::legacyAndDanglingCurrentLink, true, true, "legacy"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh TempFolder so no folder or link from one starting state leaks
        // into the next.
        TempFolder temp;
        const fs::path support = temp.path() / "share";
        const fs::path current = support / "CorvaneMenuBar";
        const fs::path legacy = support / "VossaMenuBar";
        fs::create_directories(support);
        // Each placed file holds the name of its folder, so reading snippets.json after settling
        // shows whose data ended up in the returned folder.
        auto place = [](const fs::path& folder, const char* content) {
            fs::create_directories(folder);
            ASSERT_TRUE(writeFileAtomically(folder / "snippets.json", content));
        };
        switch (c.setup) {
            case Setup::neither:
                break;
            case Setup::currentOnly:
                place(current, "current");
                break;
            case Setup::legacyOnly:
                place(legacy, "legacy");
                break;
            case Setup::both:
                place(current, "current");
                place(legacy, "legacy");
                break;
            case Setup::legacyAndDanglingCurrentLink:
                place(legacy, "legacy");
                fs::create_symlink(support / "nowhere", current);
                break;
        }
        // The capture starts just before settling so only that call's messages are checked.
        testing::LogCapture log;
        const fs::path settled = settleDataFolder(support);
        EXPECT_EQ(settled, c.expectLegacyUsed ? legacy : current);
        EXPECT_TRUE(fs::is_directory(settled));
        EXPECT_EQ(fs::exists(legacy), c.expectLegacyLeft);
        if (c.expectFileFrom != nullptr) {
            EXPECT_EQ(readWholeFile(settled / "snippets.json"), std::string(c.expectFileFrom));
        } else {
            // With no file placed, the returned folder must be the newly created, empty one.
            EXPECT_TRUE(fs::is_empty(settled));
        }
        if (c.setup == Setup::both) {
            EXPECT_EQ(readWholeFile(legacy / "snippets.json"), std::string("legacy"));
        }
        if (c.setup == Setup::legacyAndDanglingCurrentLink) {
            EXPECT_TRUE(log.contains("cannot move"));
        }
        // The "moved" message must appear only for the legacy-only state, not when both exist and
        // not when the move fails.
        EXPECT_EQ(log.contains("moved the data folder " + legacy.string()), c.setup == Setup::legacyOnly);
    }
}

// A regular file at the support path makes creating the data folder fail; settleDataFolder still
// returns a path, and a store opened there accepts changes in memory while reporting each save as
// failed.
TEST(SettleDataFolder, AFolderThatCannotBeCreatedIsLoggedAndSavesReportFailure) {
    TempFolder temp;
    const fs::path support = temp.path() / "share";
    ASSERT_TRUE(writeFileAtomically(support, "a file where the folder should be"));
    testing::LogCapture log;
    const fs::path settled = settleDataFolder(support);
    EXPECT_TRUE(log.contains("cannot create the data folder"));

    SnippetStore store(settled / "snippets.json", testing::kLoadTime);
    const SnippetChange change = store.createGroup("Work");
    EXPECT_TRUE(change.accepted());
    EXPECT_TRUE(change.saveFailed());
    EXPECT_EQ(store.groups().size(), 1u);  // the change stays in memory
    EXPECT_TRUE(log.contains("not saved"));
}

// A file at the current name is logged and its path returned as it is; it is neither removed nor
// replaced.
TEST(SettleDataFolder, ADataFolderThatIsNotAFolderIsLoggedAtStart) {
    TempFolder temp;
    const fs::path current = temp.path() / "CorvaneMenuBar";
    ASSERT_TRUE(writeFileAtomically(current, "a file where the data folder should be"));
    testing::LogCapture log;
    EXPECT_EQ(settleDataFolder(temp.path()), current);
    EXPECT_TRUE(log.contains(current.string() + " is not a folder"));
    EXPECT_EQ(readWholeFile(current), "a file where the data folder should be") << "left for the user";
}

TEST(SettleDataFolder, TheFolderItCreatesIsPrivateWhateverTheUmask) {
    TempFolder temp;
    // With a zero umask a new folder would be open to every user unless settleDataFolder sets its
    // mode itself; the old mask is restored right after so later tests in the process see it.
    const mode_t savedUmask = ::umask(0);
    const fs::path settled = settleDataFolder(temp.path() / "share");
    ::umask(savedUmask);
    EXPECT_EQ(fs::status(settled).permissions() & fs::perms::all, fs::perms::owner_all);
    // The support folder, created on the way, must be owner-only too, not just the data folder.
    EXPECT_EQ(fs::status(settled.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A legacy tree with a nested folder, files and a link to an outside file, all readable by group
// and others, is moved; folders must end as owner-only 0700-style and files as owner read and
// write.
TEST(SettleDataFolder, TheMovedLegacyFolderAndItsFilesBecomePrivate) {
    TempFolder temp;
    const fs::path legacy = temp.path() / "VossaMenuBar";
    const fs::path outside = temp.path() / "shared.txt";
    fs::create_directories(legacy / "backups");
    ASSERT_TRUE(writeFileAtomically(legacy / "history.json", "[]"));
    ASSERT_TRUE(writeFileAtomically(legacy / "backups" / "snippets.json", "{}"));
    ASSERT_TRUE(writeFileAtomically(outside, "not ours"));
    // The link checks that tightening modes does not follow links out of the folder.
    fs::create_symlink(outside, legacy / "link.txt");
    // As the older version left them: open to every user.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    const auto openFile =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    for (const fs::path& folder : {legacy, legacy / "backups"}) fs::permissions(folder, open);
    for (const fs::path& file : {legacy / "history.json", legacy / "backups" / "snippets.json", outside})
        fs::permissions(file, openFile);

    const fs::path settled = settleDataFolder(temp.path());
    ASSERT_EQ(settled, temp.path() / "CorvaneMenuBar");
    // symlink_status reads each entry's own mode without following links, so the link and its
    // target are judged separately.
    const auto modeOf = [](const fs::path& path) {
        return fs::symlink_status(path).permissions() & fs::perms::all;
    };
    EXPECT_EQ(modeOf(settled), fs::perms::owner_all);
    EXPECT_EQ(modeOf(settled / "backups"), fs::perms::owner_all);
    EXPECT_EQ(modeOf(settled / "history.json"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(settled / "backups" / "snippets.json"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(outside), openFile) << "what a link in it points at is not changed";
    EXPECT_EQ(readWholeFile(settled / "history.json"), "[]");
}

// When the legacy path is itself a directory link, the link is renamed rather than its target, the
// target keeps its open modes, and the log names the link and where it points.
TEST(SettleDataFolder, ALegacyFolderThatIsALinkMovesAsALinkAndWhatItPointsAtKeepsItsModes) {
    TempFolder temp;
    const fs::path support = temp.path() / "share";
    const fs::path elsewhere = temp.path() / "synced" / "clips";
    const fs::path legacy = support / "VossaMenuBar";
    fs::create_directories(elsewhere / "backups");
    fs::create_directories(support);
    ASSERT_TRUE(writeFileAtomically(elsewhere / "history.json", "[]"));
    fs::create_directory_symlink(elsewhere, legacy);
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    const auto openFile =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(elsewhere, open);
    fs::permissions(elsewhere / "backups", open);
    fs::permissions(elsewhere / "history.json", openFile);

    testing::LogCapture log;
    const fs::path settled = settleDataFolder(support);
    EXPECT_EQ(settled, support / "CorvaneMenuBar");
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(settled))) << "moved as a link";
    EXPECT_EQ(fs::read_symlink(settled), elsewhere);
    // symlink_status is used so even a dangling link left at the legacy name would count as still
    // there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(legacy)));
    EXPECT_EQ(readWholeFile(settled / "history.json"), "[]");
    // Here status follows the link on purpose, to read the modes of the folder it points at.
    const auto modeOf = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(modeOf(elsewhere), open);
    EXPECT_EQ(modeOf(elsewhere / "backups"), open);
    EXPECT_EQ(modeOf(elsewhere / "history.json"), openFile);
    EXPECT_TRUE(log.contains("the data folder " + settled.string() + " is a link to " + elsewhere.string()));
}

// makeDefault settles the data folder under the paths' support folder before loading, so the
// fixture library moved from the legacy name loads with its two root snippets and the legacy
// folder is gone.
TEST(SnippetStoreMakeDefault, OpensTheLibraryInTheMovedLegacyFolder) {
    TempFolder temp;
    SimPaths paths(temp.path());
    const fs::path legacy = paths.applicationSupportFolder() / "VossaMenuBar";
    fs::create_directories(legacy);
    ASSERT_TRUE(writeFileAtomically(legacy / "snippets.json", testing::fixture("library.json")));

    auto store = SnippetStore::makeDefault(paths, testing::kLoadTime);
    EXPECT_EQ(store->dataFolder(), paths.applicationSupportFolder() / "CorvaneMenuBar");
    EXPECT_EQ(store->fileURL(), store->dataFolder() / "snippets.json");
    EXPECT_EQ(store->rootSnippets().size(), 2u);
    EXPECT_FALSE(fs::exists(legacy));
}

}  // namespace
}  // namespace corvane
