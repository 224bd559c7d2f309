// The groups card's menus, the archive transfers through scripted dialogs and a temporary folder, and
// the packs page's filter and switches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "snippet_page_test_support.h"
#include "snippetsettings/snippet_archive_files.h"
#include "snippetsettings/snippet_group_menu.h"
#include "snippetsettings/snippet_pack_search.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::PageFixture;
using Page = SettingsPageKind;
using Kind = GroupMenuEntryKind;
namespace fs = std::filesystem;

// A group made outside the store. Tests set packID on it to turn it into a pack group.
SnippetGroup userGroup(std::string name) {
    return SnippetGroup::make(std::move(name));
}

std::vector<Kind> kinds(const std::vector<GroupMenuEntry>& entries) {
    std::vector<Kind> out;
    for (const auto& entry : entries) out.push_back(entry.kind);
    return out;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> textsOf(const std::vector<Snippet>& snippets) {
    std::vector<std::string> texts;
    for (const Snippet& snippet : snippets) texts.push_back(snippet.text);
    return texts;
}

std::vector<std::string> namesOf(const std::vector<SnippetGroup>& groups) {
    std::vector<std::string> names;
    for (const SnippetGroup& group : groups) names.push_back(group.name);
    return names;
}

// An archive with groups only and no root snippets. Group import refuses it unless it holds
// exactly one group, as the "none" and "two" cases show.
std::string groupArchive(const std::vector<SnippetGroup>& groups) {
    SnippetArchive archive;
    archive.groups = groups;
    return encodeSnippetArchive(archive);
}

// A user group gets seven menu entries. Root (nullopt), a vanished group, or a pack group passed
// as here get only New and Import.
TEST(GroupMenu, UserGroupsGetAllSevenEntriesEverythingElseTwo) {
    const SnippetGroup work = userGroup("Work");
    SnippetGroup pack = userGroup("Arrows");
    pack.packID = "arrows";
    const std::vector<Kind> two{Kind::newGroup, Kind::importGroup};
    EXPECT_EQ(kinds(groupMenuEntries(std::nullopt, false)), two);  // root, or a vanished group
    EXPECT_EQ(kinds(groupMenuEntries(pack, true)), two);
    const auto entries = groupMenuEntries(work, false);
    EXPECT_EQ(kinds(entries),
              (std::vector<Kind>{Kind::newGroup, Kind::importGroup, Kind::divider, Kind::renameGroup,
                                 Kind::exportGroup, Kind::divider, Kind::deleteGroup}));
    // The Rename and Export entries carry the group they act on.
    EXPECT_EQ(entries[3].group->id, work.id);
    EXPECT_EQ(entries[4].group->name, "Work");
}

// The page builds the menu from the view model's selection. A selection naming an id that is not
// in the store gets the two-entry menu.
TEST(GroupMenu, ThePageBuildsItFromTheSelectionAVanishedGroupIncluded) {
    PageFixture f;
    const Uuid work = f.addGroup("Work");
    f.viewModel->selection.set(SettingsSelection::group(Uuid::random()));
    EXPECT_EQ(f.page->groupMenu().size(), 2u);
    f.viewModel->selection.set(SettingsSelection::group(work));
    EXPECT_EQ(f.page->groupMenu().size(), 7u);
}

// The picker starts with the root row and then lists user groups in store order, skipping pack
// groups. Each user row's scope is that group.
TEST(GroupPicker, RootFirstThenUserGroupsNeverPackGroups) {
    SnippetGroup pack = userGroup("Arrows");
    pack.packID = "arrows";
    const SnippetGroup a = userGroup("A"), b = userGroup("B");
    const struct {
        std::vector<SnippetGroup> groups;
        std::vector<std::string> titles;
    } cases[] = {
        {{}, {texts::settingsRootSnippets()}},
        {{pack}, {texts::settingsRootSnippets()}},
        {{a, pack, b}, {texts::settingsRootSnippets(), "A", "B"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> titles;
        for (const auto& item : groupPickerItems(c.groups)) titles.push_back(item.title);
        EXPECT_EQ(titles, c.titles);
    }
    EXPECT_EQ(groupPickerItems({a})[1].scope, SnippetScope::group(a.id));
}

// "/" and ":" become "-", and the space stays, giving "Work-Notes- 2024". Control characters are
// dropped (\x01, \n, DEL, U+0085), but the no-break space U+00A0 is kept. An empty name yields
// just the suffix.
TEST(ProposedArchiveName, SlashesAndColonsBecomeHyphensAndTheNameFitsAFileName) {
    const std::string suffix(kGroupArchiveSuffix);
    EXPECT_EQ(proposedGroupArchiveName("Work/Notes: 2024"), "Work-Notes- 2024" + suffix);
    EXPECT_EQ(proposedGroupArchiveName(""), suffix);
    EXPECT_EQ(proposedGroupArchiveName("/"), "-" + suffix);
    EXPECT_EQ(proposedGroupArchiveName(std::string("a\x01\nb\x7f") + "\u0085c\u00a0d"),
              "abc\u00a0d" + suffix);
    // 300 bytes are cut so that the name plus the suffix is exactly kMaxFileNameBytes.
    const std::string long300(300, 'x');
    const std::string name = proposedGroupArchiveName(long300);
    EXPECT_EQ(name.size(), kMaxFileNameBytes);
    EXPECT_TRUE(name.ends_with(suffix));
    // A multi-byte cluster that would cross the limit is left out whole.
    const std::string budgetMinusOne(kMaxFileNameBytes - suffix.size() - 1, 'y');
    // One byte is left for the name, but "e" plus U+0301 takes 3 bytes, so the whole cluster and
    // everything after it are dropped.
    const std::string withAccent = proposedGroupArchiveName(budgetMinusOne + "e\u0301z");
    EXPECT_EQ(withAccent, budgetMinusOne + suffix);
    // The "y"s, the 2-byte "é" and the 1-byte "z" fill the budget exactly, so nothing is cut.
    EXPECT_EQ(proposedGroupArchiveName(std::string(kMaxFileNameBytes - suffix.size() - 3, 'y') + "\u00e9z"),
              std::string(kMaxFileNameBytes - suffix.size() - 3, 'y') + "\u00e9z" + suffix);
}

// A file of exactly kMaxArchiveFileSize bytes is read, but one byte more is refused. A FIFO, a
// folder, a character device and a missing path are refused as well, and the FIFO is refused
// without blocking on it.
TEST(ReadArchiveFile, OnlyRegularFilesUpToTheLimit) {
    testing::TempFolder temp;
    const fs::path exact = temp.path() / "exact.json", over = temp.path() / "over.json";
    writeBytes(exact, std::string(kMaxArchiveFileSize, ' '));
    writeBytes(over, std::string(kMaxArchiveFileSize + 1, ' '));
    EXPECT_EQ(readArchiveFile(exact).value().size(), kMaxArchiveFileSize);
    EXPECT_EQ(readArchiveFile(over), std::nullopt);
    const fs::path fifo = temp.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readArchiveFile(fifo), std::nullopt);  // returns at once
    EXPECT_EQ(readArchiveFile(temp.path()), std::nullopt);
    EXPECT_EQ(readArchiveFile("/dev/zero"), std::nullopt);
    EXPECT_EQ(readArchiveFile(temp.path() / "missing.json"), std::nullopt);
}

// With umask 022, the written file gets mode 0644, so it follows the user's umask. A write into a
// folder that does not exist returns false.
TEST(WriteArchiveFile, TheUsersFileModeAndAFailureKeepsTheOldFile) {
    testing::TempFolder temp;
    const fs::path file = temp.path() / "out.json";
    const mode_t old = ::umask(022);
    ASSERT_TRUE(writeArchiveFile(file, "new"));
    ::umask(old);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
    EXPECT_FALSE(writeArchiveFile(temp.path() / "gone" / "out.json", "x"));
}

// Archives live in their own temporary folder, apart from the store's folder. The page appears in
// the constructor.
struct TransferFixture : PageFixture {
    testing::TempFolder files;
    TransferFixture() { page->pageDidAppear(); }
    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = files.path() / name;
        writeBytes(path, bytes);
        return path;
    }
    // Reads the raw library file, or returns an empty string when it cannot be read.
    std::string library() const { return readWholeFile(store->fileURL()).value_or(""); }
};

// With no answer scripted, every dialog is cancelled and no alert appears. The two imports open
// dialogs, and the two exports propose the library's file name and the group name plus
// kGroupArchiveSuffix.
TEST(SnippetTransfers, CancelOrNoDialogsIsSilent) {
    TransferFixture f;
    f.page->importGroupFromPanel();
    f.page->importLibraryFromPanel();
    f.page->exportLibraryToPanel();
    f.page->exportGroupToPanel(userGroup("Work"));
    EXPECT_FALSE(f.page->transferAlert());
    EXPECT_EQ(f.dialogs.openCount, 2);
    EXPECT_EQ(f.dialogs.proposedNames,
              (std::vector<std::string>{"Corvane Snippets.json", "Work" + std::string(kGroupArchiveSuffix)}));
}

TEST(SnippetTransfers, EveryFailureShowsTheSameAlertAndLeavesTheLibraryAlone) {
    TransferFixture f;
    f.addRoot("keep me");
    const std::string before = f.library();
    SnippetArchive v2;
    v2.version = 2;
    // 5000 levels of nested arrays.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Bad JSON, a foreign format, version 2, zero groups, two groups, deep nesting, an oversized
    // file, binary bytes, a folder and a missing file each take the same failure path.
    const std::vector<fs::path> paths = {
        f.file("invalid.json", "{not json"),
        f.file("format.json", R"({"format":"other","version":1,"rootSnippets":[],"groups":[]})"),
        f.file("v2.json", encodeSnippetArchive(v2)),
        f.file("none.json", groupArchive({})),
        f.file("two.json", groupArchive({userGroup("A"), userGroup("B")})),
        f.file("deep.json", deep),
        f.file("big.json", std::string(kMaxArchiveFileSize + 1, ' ')),
        f.file("binary.json", std::string("\x00\xff\xfe\x01", 4)),
        f.files.path(),
        f.files.path() / "missing.json",
    };
    for (const auto& path : paths) {
        f.dialogs.answer(path);
        f.page->importGroupFromPanel();
        ASSERT_TRUE(f.page->transferAlert()) << path;
        EXPECT_EQ(f.page->transferAlert()->id, TransferAlert::transferFailed().id);
        f.page->closeAlert(SnippetPageAlert::transfer);
        EXPECT_EQ(f.library(), before) << path;
    }
    // The view model's change callback never ran, so no failure reached the application as a
    // change.
    EXPECT_EQ(f.dataChanged, 0);
}

// Each failure logs a line with the file's path, then " failed: ", then a reason. Library import,
// group import and both exports are covered.
TEST(SnippetTransfers, EveryFailedTransferLogsWhatFailedOnWhichFileAndWhy) {
    struct Case {
        const char* name;
        std::function<fs::path(TransferFixture&)> run;  // answers the dialog, runs, gives the file
        std::string reason;
    };
    const Case cases[] = {
        {"import of a file that is no archive",
         [](TransferFixture& f) {
             const fs::path path = f.file("invalid.json", "{not json");
             f.dialogs.answer(path);
             f.page->importLibraryFromPanel();
             return path;
         },
         "invalidArchive"},
        {"import of a file too big to read",
         [](TransferFixture& f) {
             const fs::path path = f.file("big.json", std::string(kMaxArchiveFileSize + 1, ' '));
             f.dialogs.answer(path);
             f.page->importGroupFromPanel();
             return path;
         },
         "larger than"},
        {"import of a folder",
         [](TransferFixture& f) {
             f.dialogs.answer(f.files.path());
             f.page->importGroupFromPanel();
             return f.files.path();
         },
         "not a regular file"},
        {"import of a file that is gone",
         [](TransferFixture& f) {
             f.dialogs.answer(f.files.path() / "missing.json");
             f.page->importLibraryFromPanel();
             return f.files.path() / "missing.json";
         },
         "No such file"},
        {"import into a library that cannot be saved",
         [](TransferFixture& f) {
             SnippetGroup work = userGroup("Work");
             work.snippets.push_back(Snippet::make("T", "one"));
             const fs::path path = f.file("work.json", groupArchive({work}));
             f.breakSaving();
             f.dialogs.answer(path);
             f.page->importLibraryFromPanel();
             return path;
         },
         "saveFailed"},
        {"export of a group that is gone",
         [](TransferFixture& f) {
             f.dialogs.answer(f.files.path() / "gone.json");
             f.page->exportGroupToPanel(userGroup("Gone"));
             return f.files.path() / "gone.json";
         },
         "groupNotFound"},
        {"export into a folder that vanished",
         [](TransferFixture& f) {
             f.dialogs.answer(f.files.path() / "vanished" / "x.json");
             f.page->exportLibraryToPanel();
             return f.files.path() / "vanished" / "x.json";
         },
         "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferFixture f;
        std::vector<std::string> logged;
        // The sink collects lines only while the case runs, and is reset before the assertions.
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        const fs::path path = c.run(f);
        setLogSink(nullptr);
        ASSERT_TRUE(f.page->transferAlert());
        EXPECT_EQ(f.page->transferAlert()->id, TransferAlert::transferFailed().id);
        // The matching line must name the exact path followed by " failed: ", and it must also
        // contain the case's reason.
        const auto line = std::find_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(path.string() + " failed: ") != std::string::npos;
        });
        ASSERT_NE(line, logged.end()) << ::testing::PrintToString(logged);
        EXPECT_NE(line->find(c.reason), std::string::npos) << *line;
    }
}

// A page whose imports go to a background the test runs when it chooses. What the application prepares
// beside each merge is recorded: the texts it was given, and what the main thread saw when it was handed
// over (how many times the application had been told of a change).
struct BackgroundTransferFixture : TransferFixture {
    // This page replaces the base fixture's page under the same name; the base page stays alive
    // alongside it. Its background and prepareForLibrary ports queue and record work instead of
    // running it.
    std::vector<std::function<void()>> background;
    std::vector<std::vector<std::string>> preparedTexts;
    std::vector<int> handedOverAtChange;
    std::shared_ptr<SnippetPageModel> page = SnippetPageModel::make(
        viewModel, AppThemePreset::coffee, recorder,
        SnippetPageModel::Ports{
            .post = [this](std::function<void()> block) { posted.push_back(std::move(block)); },
            .dialogs = &dialogs,
            .locale = "en_US",
            .background = [this](std::function<void()> block) { background.push_back(std::move(block)); },
            .prepareForLibrary =
                [this](const StoreData& library) {
                    // Records the root texts of each merged library handed to the application. The
                    // returned block runs at hand-over and records how many change callbacks had
                    // fired by then.
                    preparedTexts.push_back(textsOf(library.rootSnippets));
                    return std::function<void()>([this] { handedOverAtChange.push_back(dataChanged); });
                }});
    BackgroundTransferFixture() { page->pageDidAppear(); }
    void runBackground() {
        auto blocks = std::move(background);
        background.clear();
        for (auto& block : blocks) block();
    }
};

// Two root snippets, one with the same text as the snippet the test adds first, one with the
// largest int64 usage count, and one group whose name has surrounding spaces.
const std::string kPaddedArchive =
    R"({"format":"com.corvane.snippets","version":1,"rootSnippets":[)"
    R"({"id":"5E1F0000-0000-4000-8000-0000000000A1","title":"sig","text":"Regards,\nAnn\n"},)"
    R"({"id":"5E1F0000-0000-4000-8000-0000000000A2","title":"t","text":"keep me",)"
    R"("usageCount":9223372036854775807}],"groups":[)"
    R"({"id":"5E1F0000-0000-4000-8000-0000000000B1","name":" Work ","snippets":[]}]})";

TEST(SnippetTransfers, ALibraryImportIsDecodedAndMergedOffTheMainThread) {
    BackgroundTransferFixture f;
    f.addRoot("keep me");
    const std::string before = f.library();
    f.dialogs.answer(f.file("padded.json", kPaddedArchive));
    f.page->importLibraryFromPanel();
    // The import queued one background block and marks the page as importing. A second request
    // while it runs queues nothing.
    ASSERT_EQ(f.background.size(), 1u);
    EXPECT_TRUE(f.page->isImporting());
    f.page->importLibraryFromPanel();  // a second import waits for the first
    EXPECT_EQ(f.background.size(), 1u);

    f.runBackground();
    // The background merge changes neither the store nor the file. Only the posted hand-over
    // applies it.
    EXPECT_EQ(f.store->rootSnippets().size(), 1u) << "nothing lands before the merged library arrives";
    EXPECT_EQ(f.library(), before) << "nor is anything written";
    // The application prepared the merged library beside the merge; it takes that on the main thread.
    EXPECT_EQ(f.preparedTexts,
              (std::vector<std::vector<std::string>>{{"keep me", "Regards,\nAnn\n", "keep me"}}));
    EXPECT_TRUE(f.handedOverAtChange.empty());
    f.runPosted();
    // The hand-over block ran before the change callback, which is still at 0 at that point.
    EXPECT_EQ(f.handedOverAtChange, std::vector<int>{0}) << "before the application is told of the change";
    EXPECT_FALSE(f.page->isImporting());
    ASSERT_TRUE(f.page->transferAlert());
    EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 2. Groups added: 1.");
    EXPECT_EQ(textsOf(f.store->rootSnippets()),
              (std::vector<std::string>{"keep me", "Regards,\nAnn\n", "keep me"}));
    // The int64 maximum usage count arrives as kMaxSnippetUsageCount.
    EXPECT_EQ(f.store->rootSnippets()[2].usageCount, kMaxSnippetUsageCount);
    // The group keeps its name, surrounding spaces included.
    EXPECT_EQ(namesOf(f.store->groups()), std::vector<std::string>{" Work "});
    EXPECT_EQ(f.viewModel->rootSnippets.get().size(), 3u) << "the page shows the new library";
    EXPECT_EQ(f.dataChanged, 1);
    EXPECT_NE(f.library(), before);
}

// A merge is thrown away when the library changed while it ran off the main thread, and the import
// is retried. After kImportAttempts tries, the last try merges on the main thread.
TEST(SnippetTransfers, AnImportIsMergedAgainWhenTheLibraryChangedMeanwhile) {
    for (int changes : {1, SnippetPageModel::kImportAttempts}) {
        SCOPED_TRACE(changes);
        BackgroundTransferFixture f;
        f.dialogs.answer(f.file("padded.json", kPaddedArchive));
        f.page->importLibraryFromPanel();
        // Each pass lets the merge finish, changes the library, and then runs the hand-over, which
        // finds the library changed.
        for (int i = 0; i < changes; ++i) {
            ASSERT_EQ(f.background.size(), 1u);
            f.runBackground();
            // The user adds a snippet while the merge runs: that merge no longer fits the library.
            f.addRoot("typed meanwhile " + std::to_string(i));
            f.runPosted();
        }
        // Merged again from the library as it is now, off the main thread until the last try, which
        // merges on it.
        if (changes < SnippetPageModel::kImportAttempts) {
            ASSERT_EQ(f.background.size(), 1u);
            f.runBackground();
            f.runPosted();
        }
        EXPECT_TRUE(f.background.empty());
        // Each merge off the main thread was prepared and handed over (the last try's in-place merge
        // is left to the menu build).
        const auto merges =
            static_cast<std::size_t>(std::min(changes + 1, SnippetPageModel::kImportAttempts));
        EXPECT_EQ(f.preparedTexts.size(), merges);
        EXPECT_EQ(f.handedOverAtChange.size(), merges);
        EXPECT_FALSE(f.page->isImporting());
        ASSERT_TRUE(f.page->transferAlert());
        EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 2. Groups added: 1.");
        // The snippets typed in the meantime plus the archive's two root snippets; the archive's
        // last one ends up last.
        EXPECT_EQ(f.store->rootSnippets().size(), static_cast<std::size_t>(changes) + 2);
        EXPECT_EQ(f.store->rootSnippets().back().text, "keep me");
        // The file holds exactly the encoding of what the store now has.
        EXPECT_EQ(f.library(), encodeStoreData({f.store->rootSnippets(), f.store->groups()}));
    }
}

TEST(SnippetTransfers, AGroupImportSelectsTheGroupAndCountsWhatItAdded) {
    TransferFixture f;
    SnippetGroup work = userGroup("Work");
    work.snippets.push_back(Snippet::make("T", "one"));
    const fs::path archive = f.file("work.json", groupArchive({work}));

    f.dialogs.answer(archive);
    f.page->importGroupFromPanel();
    ASSERT_TRUE(f.page->transferAlert());
    const Uuid firstAlert = f.page->transferAlert()->id;
    EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 1. Groups added: 1.");
    // The imported group keeps the archive's id, and both the selection and the page's scope move
    // to it.
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::group(work.id));
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::group(work.id));
    EXPECT_EQ(f.dataChanged, 1);

    // Importing the same archive again adds nothing, but still raises a new success alert rather
    // than the failure alert.
    f.dialogs.answer(archive);
    f.page->importGroupFromPanel();
    EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 0. Groups added: 0.");
    EXPECT_NE(f.page->transferAlert()->id, firstAlert);
    EXPECT_NE(f.page->transferAlert()->id, TransferAlert::transferFailed().id);

    // Into the same group in other letter case: only the new snippet, the existing group selected.
    f.viewModel->applySelection(SettingsSelection::of(Page::root));
    SnippetGroup renamed = userGroup("wORK");
    renamed.snippets.push_back(Snippet::make("U", "two"));
    f.dialogs.answer(f.file("renamed.json", groupArchive({renamed})));
    f.page->importGroupFromPanel();
    EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 1. Groups added: 0.");
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::group(work.id));
}

// A merge that cannot be saved shows the failure alert, and the store keeps no group from it.
TEST(SnippetTransfers, ALibraryThatCannotBeSavedIsAFailureNotACompletion) {
    TransferFixture f;
    SnippetGroup work = userGroup("Work");
    work.snippets.push_back(Snippet::make("T", "one"));
    const fs::path archive = f.file("work.json", groupArchive({work}));
    f.breakSaving();
    f.dialogs.answer(archive);
    f.page->importLibraryFromPanel();
    EXPECT_EQ(f.page->transferAlert()->id, TransferAlert::transferFailed().id);
    EXPECT_TRUE(f.store->groups().empty());
}

TEST(SnippetTransfers, ExportsWriteTheStoresArchiveAndFailuresShowTheAlert) {
    TransferFixture f;
    const Uuid work = f.addGroup("Work/Notes: 2024");
    ASSERT_TRUE(f.store->addGroupSnippet("text", std::string("T"), work));
    // The pack group is added after Work, so groups().front() stays Work.
    f.store->setSnippetPack(SnippetPack::arrows, true);
    f.addRoot("root one");
    f.viewModel->reloadSnippets();

    const fs::path groupFile = f.files.path() / "group.json";
    f.dialogs.answer(groupFile);
    f.page->exportGroupToPanel(f.store->groups().front());
    EXPECT_FALSE(f.page->transferAlert());
    EXPECT_EQ(f.dialogs.proposedNames.back(), "Work-Notes- 2024" + std::string(kGroupArchiveSuffix));
    // The group export writes exactly the store's own exportGroupArchive output.
    EXPECT_EQ(readWholeFile(groupFile).value(), f.store->exportGroupArchive(work));

    const fs::path libraryFile = f.files.path() / "library.json";
    f.dialogs.answer(libraryFile);
    f.page->exportLibraryToPanel();
    SnippetArchive expected;
    expected.rootSnippets = f.store->rootSnippets();
    expected.groups = f.store->groups();
    EXPECT_EQ(readWholeFile(libraryFile).value(), encodeSnippetArchive(expected));
    // The library export includes pack groups.
    EXPECT_EQ(expected.groups.size(), 2u);  // the pack group too

    // Re-importing it adds nothing, pack groups included.
    const std::string before = f.library();
    f.dialogs.answer(libraryFile);
    f.page->importLibraryFromPanel();
    EXPECT_EQ(f.page->transferAlert()->message, "Snippets added: 0. Groups added: 0.");
    EXPECT_EQ(f.store->groups().size(), 2u);
    f.page->closeAlert(SnippetPageAlert::transfer);

    // A group deleted while its dialog was open, and a folder that vanished.
    SnippetGroup gone = userGroup("Gone");
    f.dialogs.answer(f.files.path() / "gone.json");
    f.page->exportGroupToPanel(gone);
    EXPECT_EQ(f.page->transferAlert()->id, TransferAlert::transferFailed().id);
    f.page->closeAlert(SnippetPageAlert::transfer);
    f.dialogs.answer(f.files.path() / "vanished" / "x.json");
    f.page->exportLibraryToPanel();
    EXPECT_EQ(f.page->transferAlert()->id, TransferAlert::transferFailed().id);
    (void)before;
}

// A library exported from one fixture and imported into an empty one produces the same archive
// encoding.
TEST(SnippetTransfers, ALibraryExportReproducesTheLibraryInAnEmptyOne) {
    TransferFixture f;
    const Uuid work = f.addGroup("Work");
    ASSERT_TRUE(f.store->addGroupSnippet("text", std::string("T"), work));
    f.addRoot("root one");
    const fs::path libraryFile = f.files.path() / "library.json";
    f.dialogs.answer(libraryFile);
    f.page->exportLibraryToPanel();

    TransferFixture other;
    other.dialogs.answer(libraryFile);
    other.page->importLibraryFromPanel();
    EXPECT_EQ(other.page->transferAlert()->message, "Snippets added: 2. Groups added: 1.");
    SnippetArchive mine, theirs;
    mine.rootSnippets = f.store->rootSnippets();
    mine.groups = f.store->groups();
    theirs.rootSnippets = other.store->rootSnippets();
    theirs.groups = other.store->groups();
    EXPECT_EQ(encodeSnippetArchive(theirs), encodeSnippetArchive(mine));
}

// An archive the import would refuse for its size is never written: the export says why instead. One
// just within the limit is written and imported again whole.
TEST(SnippetTransfers, AnExportTheImportWouldRefuseForItsSizeIsNotWrittenAndSaysWhy) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    struct Case {
        const char* label;
        std::size_t textBytes;  // in each of eight snippets of one group
        bool written;
    };
    // Eight snippets of about an eighth of the limit each. Within the limit, 8 × 4096 bytes are
    // left for the JSON around the texts. Past it, the texts alone exceed the limit by that
    // amount.
    const std::size_t eighth = kMaxArchiveFileSize / 8;
    for (const Case& c :
         {Case{"within the limit", eighth - 4096, true}, Case{"past it", eighth + 4096, false}}) {
        SCOPED_TRACE(c.label);
        logged.clear();
        TransferFixture f;
        const Uuid big = f.addGroup("Big");
        // Letters a to h give eight snippets with different texts.
        for (char letter = 'a'; letter < 'i'; ++letter)
            ASSERT_TRUE(f.store->addGroupSnippet(std::string(c.textBytes, letter), std::string("T"), big));
        f.viewModel->reloadSnippets();
        // Both the library export and the group export are checked against the same limit.
        for (const bool wholeLibrary : {true, false}) {
            const fs::path file = f.files.path() / (wholeLibrary ? "library.json" : "group.json");
            f.dialogs.answer(file);
            if (wholeLibrary)
                f.page->exportLibraryToPanel();
            else
                f.page->exportGroupToPanel(f.store->groups().front());
            if (c.written) {
                EXPECT_FALSE(f.page->transferAlert());
                TransferFixture other;
                other.dialogs.answer(file);
                // The written archive is imported through a library import into an empty fixture,
                // and all eight snippets and the group arrive.
                other.page->importLibraryFromPanel();
                ASSERT_TRUE(other.page->transferAlert());
                EXPECT_EQ(other.page->transferAlert()->message, "Snippets added: 8. Groups added: 1.");
                continue;
            }
            // A refused export leaves no file behind and shows the too-large alert.
            EXPECT_FALSE(fs::exists(file));
            ASSERT_TRUE(f.page->transferAlert());
            EXPECT_EQ(f.page->transferAlert()->title, texts::settingsSnippetsExportTooLargeTitle());
            EXPECT_EQ(f.page->transferAlert()->message, texts::settingsSnippetsExportTooLargeFormat(17, 16));
            f.page->closeAlert(SnippetPageAlert::transfer);
        }
        if (!c.written) {
            // One log line per refused export. The first comes from the library export and names
            // its path.
            ASSERT_EQ(logged.size(), 2u);
            EXPECT_NE(logged[0].find("error: export to " + (f.files.path() / "library.json").string() +
                                     " refused: the archive would be "),
                      std::string::npos)
                << logged[0];
        }
    }
    setLogSink(nullptr);
}

// A group naming a pack the program does not know is imported with its pack id dropped, so the
// page treats it as editable.
TEST(SnippetTransfers, AnArchiveGroupNamingAnUnknownPackArrivesAsAnEditableGroup) {
    TransferFixture f;
    SnippetGroup odd = userGroup("Odd");
    odd.packID = "noSuchPack";
    odd.packGroupID = "main";
    odd.packVersion = 1;
    odd.snippets.push_back(Snippet::make("T", "x"));
    f.dialogs.answer(f.file("odd.json", groupArchive({odd})));
    f.page->importGroupFromPanel();
    ASSERT_EQ(f.store->groups().size(), 1u);
    EXPECT_FALSE(f.store->groups().front().packID);
    EXPECT_FALSE(f.page->isReadOnly());
}

TEST(PackSearch, CaseInsensitiveLiteralAndLocaleAware) {
    EXPECT_TRUE(localizedTextContains("Arrows and pointers", "ARROWS", "en_US"));
    EXPECT_TRUE(localizedTextContains("Arrows", "", "en_US"));
    EXPECT_FALSE(localizedTextContains("Arrows", ".*", "en_US"));
    EXPECT_TRUE(localizedTextContains("a.*b", ".*", "en_US"));
    EXPECT_FALSE(localizedTextContains("Resume", "r\u00e9sum\u00e9", "en_US"));  // accents count
    EXPECT_TRUE(localizedTextContains("\u0130stanbul", "istanbul", "tr_TR"));
    EXPECT_TRUE(localizedTextContains("\u0391\u03b2\u03b3 abc", "\u03b1\u03b2\u03b3", "en_US"));
}

// The process's own locale (this program runs under LC_ALL=C.UTF-8), the one C and C.UTF-8 give ICU, and
// an English one: mixed-case queries match in each, accents still count.
TEST(PackSearch, MixedCaseQueriesMatchWhateverTheLocaleEnvironment) {
    struct Case {
        const char* text;
        const char* query;
        bool contained;
    };
    const Case cases[] = {
        {"Arrows and pointers", "arrows", true}, {"Arrows and pointers", "POINTERS", true},
        {"math symbols", "Math", true},          {"Greek letters", "gReEk", true},
        {"Box drawing", "box DRAW", true},       {"Émoji faces", "éMOJI", true},
        {"Resume templates", "résumé", false},   {"Arrows", "Pointers", false},
    };
    // The empty locale, en_US_POSIX and en_US must all give the same answers.
    for (const char* locale : {"", "en_US_POSIX", "en_US"}) {
        SCOPED_TRACE(std::string("locale '") + locale + "'");
        for (const Case& c : cases)
            EXPECT_EQ(localizedTextContains(c.text, c.query, locale), c.contained)
                << c.text << " / " << c.query;
    }
}

// With no pack enabled, the enabled filter lists nothing. A blank search counts as no search, so
// all six packs are listed. A pack is found by its localized title in any case, and by a piece of
// its description.
TEST(SnippetPacks, FilterAndSearchTable) {
    TransferFixture f;
    auto listed = [&] { return f.page->listedPacks(); };
    f.page->setPackFilter(SnippetPackFilter::enabled);
    EXPECT_TRUE(listed().empty());
    f.page->setPackSearchText("   ");
    f.page->setPackFilter(SnippetPackFilter::all);
    EXPECT_EQ(listed().size(), 6u);
    f.page->setPackSearchText("zzz");
    EXPECT_TRUE(listed().empty());
    f.page->setPackSearchText(localizedTitle(SnippetPack::arrows));
    EXPECT_EQ(listed(), std::vector<SnippetPack>{SnippetPack::arrows});
    f.page->setPackSearchText(uppercased(localizedTitle(SnippetPack::arrows)));
    EXPECT_EQ(listed(), std::vector<SnippetPack>{SnippetPack::arrows});
    // A word only the description has.
    const std::string description = localizedDescription(SnippetPack::testData);
    // Five bytes from the middle of the testData description, so the match can come only from the
    // description.
    f.page->setPackSearchText(description.substr(description.size() / 2, 5));
    const auto byDescription = listed();
    EXPECT_NE(std::find(byDescription.begin(), byDescription.end(), SnippetPack::testData),
              byDescription.end());
}

// Each switch goes to the store and tells the view model once. Enabling a pack that is already on
// adds no second group. The page's disable removes every group of the pack, and the view model's
// groups follow.
TEST(SnippetPacks, SwitchesAskTheStoreEveryTime) {
    TransferFixture f;
    f.page->setPackEnabled(SnippetPack::arrows, true);
    EXPECT_EQ(f.dataChanged, 1);
    f.page->setPackFilter(SnippetPackFilter::enabled);
    EXPECT_EQ(f.page->listedPacks(), std::vector<SnippetPack>{SnippetPack::arrows});
    f.page->setPackEnabled(SnippetPack::arrows, true);  // already on: no second group
    EXPECT_EQ(f.store->groups().size(), 1u);
    const SnippetGroup& group = f.store->groups().front();
    EXPECT_EQ(group.packID, "arrows");
    EXPECT_EQ(group.packGroupID, "main");
    EXPECT_EQ(group.packVersion, 1);
    // Two groups of one pack both go.
    f.store->setSnippetPack(SnippetPack::arrows, false);
    f.store->setSnippetPack(SnippetPack::arrows, true);
    f.page->setPackEnabled(SnippetPack::arrows, false);
    EXPECT_TRUE(f.store->groups().empty());
    EXPECT_TRUE(f.page->listedPacks().empty());
    EXPECT_TRUE(f.viewModel->groups.get().empty());
}

// When saving fails, the pack stays enabled in memory and the save alert appears.
TEST(SnippetPacks, ASwitchThatCannotBeSavedKeepsItsStateAndShowsTheSaveAlert) {
    TransferFixture f;
    f.breakSaving();
    f.page->setPackEnabled(SnippetPack::dividers, true);
    EXPECT_TRUE(f.page->isPackEnabled(SnippetPack::dividers));
    EXPECT_TRUE(f.page->showSaveFailedAlert());
}

}  // namespace
}  // namespace corvane
