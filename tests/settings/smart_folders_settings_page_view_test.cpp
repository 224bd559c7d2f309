// The smart-folder page's logic: folder switches that read on when the map lacks a kind, optimistic
// writes with rollback, the most-used threshold locked while the section is off, the two base-address
// lists that send their trimmed entries on every edit, and the order of the folder card.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settings/smart_folders_settings_page_view.h"

namespace corvane {
namespace {

using Lists = std::vector<std::vector<std::string>>;

// The page over recording callbacks; each callback answers what `accept` says at the time of the call.
struct PageFixture {
    // What every callback returns, read when the call happens, so a test can flip it between
    // calls.
    bool accept = true;
    // Each of these fields records one callback's arguments in call order.
    std::vector<std::pair<SmartFolderKind, bool>> toggles;
    std::vector<bool> mostUsedSent;
    std::vector<std::int64_t> thresholdsSent;
    Lists ticketListsSent;
    Lists pullRequestListsSent;

    // Defaults are an empty map, most-used on, threshold 3 and empty lists. The callbacks follow
    // in this order: folder switch, most-used switch, threshold, ticket list and pull-request
    // list.
    SmartFoldersSettingsPageView make(std::map<SmartFolderKind, bool> enabledMap = {}, bool mostUsed = true,
                                      std::int64_t threshold = 3, std::vector<std::string> tickets = {},
                                      std::vector<std::string> pullRequests = {}) {
        return SmartFoldersSettingsPageView(std::move(enabledMap), mostUsed, threshold, std::move(tickets),
                                            std::move(pullRequests), AppThemePreset::system,
                                            HeroIconSetOption::classic,
                                            {[this](SmartFolderKind kind, bool on) {
                                                 toggles.emplace_back(kind, on);
                                                 return accept;
                                             },
                                             [this](bool on) {
                                                 mostUsedSent.push_back(on);
                                                 return accept;
                                             },
                                             [this](std::int64_t value) {
                                                 thresholdsSent.push_back(value);
                                                 return accept;
                                             },
                                             [this](const std::vector<std::string>& list) {
                                                 ticketListsSent.push_back(list);
                                                 return accept;
                                             },
                                             [this](const std::vector<std::string>& list) {
                                                 pullRequestListsSent.push_back(list);
                                                 return accept;
                                             }});
    }
};

TEST(SmartFoldersSettingsPageView, AKindMissingFromTheMapReadsOnAndSoDoesEverySwitchBeforeThePageShows) {
    PageFixture fixture;
    // Until pageAppeared every kind reads on whatever the map says. After it, only links reads
    // off, since code is on and missing kinds count as on.
    auto page = fixture.make({{SmartFolderKind::links, false}, {SmartFolderKind::code, true}});
    for (SmartFolderKind kind : kAllSmartFolderKinds) EXPECT_TRUE(page.folderIsOn(kind)) << rawValue(kind);
    page.pageAppeared();
    for (SmartFolderKind kind : kAllSmartFolderKinds)
        EXPECT_EQ(page.folderIsOn(kind), kind != SmartFolderKind::links) << rawValue(kind);
}

TEST(SmartFoldersSettingsPageView, ASwitchKeepsAnAcceptedValueAndShowsTheOldOneAfterARefusal) {
    struct Case {
        const char* name;
        std::map<SmartFolderKind, bool> map;
        bool newValue;
        bool accept;
        bool shown;
    };
    // Each row gives the starting map for ibans, the value set, the callback's answer, and the
    // value the row and page show afterwards; a missing kind starts on.
    const Case cases[] = {
        {"a refused switch-off of a kind missing from the map stays on", {}, false, false, true},
        {"a refused switch-off stays on", {{SmartFolderKind::ibans, true}}, false, false, true},
        {"an accepted switch-off", {{SmartFolderKind::ibans, true}}, false, true, false},
        {"a refused switch-on stays off", {{SmartFolderKind::ibans, false}}, true, false, false},
        {"an accepted switch-on", {{SmartFolderKind::ibans, false}}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture fixture;
        fixture.accept = c.accept;
        auto page = fixture.make(c.map);
        page.pageAppeared();
        // Setting the row's isOn calls the toggle callback once with the new value, then keeps it
        // if accepted or shows the old value if refused.
        auto row = page.toggleRow(SmartFolderKind::ibans);
        EXPECT_EQ(row.folder, SmartFolderKind::ibans);
        row.isOn.set(c.newValue);
        EXPECT_EQ(fixture.toggles,
                  (std::vector<std::pair<SmartFolderKind, bool>>{{SmartFolderKind::ibans, c.newValue}}));
        EXPECT_EQ(row.isOn.get(), c.shown);
        EXPECT_EQ(page.folderIsOn(SmartFolderKind::ibans), c.shown);
        // The other switches are untouched.
        EXPECT_TRUE(page.folderIsOn(SmartFolderKind::links));
    }
}

TEST(SmartFoldersSettingsPageView, TheMostUsedSwitchAndThresholdRollBackWhenRefused) {
    struct Case {
        const char* name;
        bool accept;
        bool enabledShown;
        std::int64_t thresholdShown;
    };
    // Accepted, both changes hold (off and 12); refused, both roll back to on and 3.
    const Case cases[] = {
        {"accepted", true, false, 12},
        {"refused", false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture fixture;
        fixture.accept = c.accept;
        auto page = fixture.make({}, true, 3);
        page.pageAppeared();
        // The threshold is set first, while most-used is still on and the threshold is editable.
        page.setMostUsedThreshold(12);
        page.setMostUsedEnabled(false);
        EXPECT_EQ(fixture.thresholdsSent, std::vector<std::int64_t>{12});
        EXPECT_EQ(fixture.mostUsedSent, std::vector<bool>{false});
        EXPECT_EQ(page.mostUsedEnabled(), c.enabledShown);
        EXPECT_EQ(page.mostUsedThreshold(), c.thresholdShown);
    }
}

TEST(SmartFoldersSettingsPageView, TheThresholdIsDimmedAndLockedWhileMostUsedIsOff) {
    PageFixture fixture;
    // Most-used starts off with threshold 7, so the threshold starts locked.
    auto page = fixture.make({}, false, 7);
    page.pageAppeared();
    EXPECT_FALSE(page.isMostUsedThresholdEditable());
    // The locked threshold is drawn at half opacity and at full opacity once editable.
    EXPECT_DOUBLE_EQ(page.mostUsedThresholdOpacity(), 0.5);
    page.setMostUsedEnabled(true);
    EXPECT_TRUE(page.isMostUsedThresholdEditable());
    EXPECT_DOUBLE_EQ(page.mostUsedThresholdOpacity(), 1.0);
    // A refused switch-off leaves the threshold usable.
    fixture.accept = false;
    // The refusal leaves most-used on, so the threshold stays editable and keeps 7.
    page.setMostUsedEnabled(false);
    EXPECT_TRUE(page.isMostUsedThresholdEditable());
    EXPECT_EQ(page.mostUsedThreshold(), 7);
}

TEST(SmartFoldersSettingsPageView, ADoneEntrySendsTheWholeTrimmedListAndTheTextIsKeptAsTyped) {
    PageFixture fixture;
    auto page = fixture.make();
    page.pageAppeared();
    const auto list = BaseAddressList::ticketTracker;

    // Appending an empty entry sends the list at once, here a single empty string.
    page.appendEmptyEntry(list);
    EXPECT_EQ(fixture.ticketListsSent, (Lists{{""}}));
    EXPECT_EQ(page.entries(list), std::vector<std::string>{""});

    // Keystrokes send nothing ("not" alone would be stored as a host); the entry done sends the list once.
    for (const char* typed : {"n", "no", "not", "not ", "not a", "not a url"})
        page.setEntryText(list, 0, typed);
    // The six keystrokes sent nothing; only the append is recorded, while the page shows the typed
    // text.
    EXPECT_EQ(fixture.ticketListsSent, (Lists{{""}}));
    EXPECT_EQ(page.entryText(list, 0), "not a url");
    // Finishing the entry sends the whole list once.
    page.entryDone(list);
    EXPECT_EQ(fixture.ticketListsSent, (Lists{{""}, {"not a url"}}));
    // Done again with nothing changed (the keyboard only passed through the field): nothing goes out.
    page.entryDone(list);
    // The list matches what was last sent, so a second done sends nothing.
    EXPECT_EQ(fixture.ticketListsSent.size(), 2u);

    page.setEntryText(list, 0, " a.example.com ");
    page.entryDone(list);
    // The sent entry is trimmed, while the page keeps the text with its spaces.
    EXPECT_EQ(fixture.ticketListsSent.back(), std::vector<std::string>{"a.example.com"});
    EXPECT_EQ(page.entryText(list, 0), " a.example.com ");

    // Blanks only go out as an empty text; duplicates are not folded; the other list is not sent.
    page.appendEmptyEntry(list);
    // A whitespace-only entry is sent as an empty string, not dropped.
    page.setEntryText(list, 1, " \t\n ");
    page.appendEmptyEntry(list);
    // Trimming the newline makes this a duplicate of the first entry, and both are still sent.
    page.setEntryText(list, 2, "a.example.com\n");
    page.entryDone(list);
    EXPECT_EQ(fixture.ticketListsSent.back(),
              (std::vector<std::string>{"a.example.com", "", "a.example.com"}));
    EXPECT_EQ(page.entries(list), (std::vector<std::string>{" a.example.com ", " \t\n ", "a.example.com\n"}));
    // Only the ticket list was edited, so the pull-request callback was never called.
    EXPECT_TRUE(fixture.pullRequestListsSent.empty());

    // A refusing receiver changes nothing on the page: the answer is not used.
    fixture.accept = false;
    // Removal sends the list at once, and the page removes the entry even though the callback
    // refuses; list answers are ignored, unlike the switches.
    page.removeEntry(list, 1);
    EXPECT_EQ(fixture.ticketListsSent.back(), (std::vector<std::string>{"a.example.com", "a.example.com"}));
    EXPECT_EQ(page.entries(list), (std::vector<std::string>{" a.example.com ", "a.example.com\n"}));
}

// The page goes (another page chosen, the window closed) while an entry is being typed: the entry is
// done, and only a list that changed is sent.
TEST(SmartFoldersSettingsPageView, AnEntryStillTypedWhenThePageGoesIsSent) {
    PageFixture fixture;
    auto page = fixture.make({}, true, 3, {"https://jira.example.com"}, {"https://git.example.com"});
    page.pageAppeared();
    page.setEntryText(BaseAddressList::ticketTracker, 0, "https://jira2.example.com");
    // Leaving the page finishes the edit in progress; the ticket list changed and is sent, the
    // pull-request list did not and is not.
    page.pageWillDisappear();
    EXPECT_EQ(fixture.ticketListsSent, (Lists{{"https://jira2.example.com"}}));
    EXPECT_TRUE(fixture.pullRequestListsSent.empty());
}

TEST(SmartFoldersSettingsPageView, RemovingTheOnlyEntrySendsAnEmptyList) {
    PageFixture fixture;
    auto page = fixture.make({}, true, 3, {}, {"https://git.example.com"});
    page.pageAppeared();
    // Removing the last entry still sends, as an empty list.
    page.removeEntry(BaseAddressList::pullRequest, 0);
    EXPECT_EQ(fixture.pullRequestListsSent, (Lists{{}}));
    EXPECT_TRUE(page.entries(BaseAddressList::pullRequest).empty());
}

TEST(SmartFoldersSettingsPageView, AnIndexOutsideTheListChangesNothingAndSendsNothing) {
    PageFixture fixture;
    auto page = fixture.make({}, true, 3, {"https://jira.example.com"});
    page.pageAppeared();
    const auto list = BaseAddressList::ticketTracker;
    // Index 1 is one past the end of a one-entry list; together with the wrapped maximum index
    // below, out-of-range edits and removals are ignored.
    page.setEntryText(list, 1, "x");
    page.setEntryText(list, static_cast<std::size_t>(-1), "x");
    page.removeEntry(list, 1);
    page.removeEntry(list, 99);
    EXPECT_TRUE(fixture.ticketListsSent.empty());
    EXPECT_EQ(page.entries(list), std::vector<std::string>{"https://jira.example.com"});
    EXPECT_EQ(page.entryText(list, 0), "https://jira.example.com");
    // Reading past the end, or from the empty pull-request list, gives an empty string.
    EXPECT_EQ(page.entryText(list, 1), "");
    EXPECT_EQ(page.entryText(BaseAddressList::pullRequest, 0), "");
}

TEST(SmartFoldersSettingsPageView, ANewMapReplacesTheSwitchesWhileTheListsAndMostUsedValuesStay) {
    PageFixture fixture;
    auto page = fixture.make({{SmartFolderKind::links, false}}, true, 4, {"https://jira.example.com"},
                             {"https://git.example.com"});
    page.pageAppeared();
    // The user turns phones off and edits a ticket entry before a new map arrives.
    page.setFolderOn(SmartFolderKind::phones, false);
    page.setEntryText(BaseAddressList::ticketTracker, 0, "https://jira2.example.com");

    // Once the page is shown, a new map replaces the whole switch map at once: kinds missing from
    // it read on again.
    page.setEnabledMap({{SmartFolderKind::emails, false}});
    // The whole map is replaced: links reads on again, the switch the user turned off follows the map.
    EXPECT_TRUE(page.folderIsOn(SmartFolderKind::links));
    EXPECT_TRUE(page.folderIsOn(SmartFolderKind::phones));
    EXPECT_FALSE(page.folderIsOn(SmartFolderKind::emails));
    // The edited but unsent ticket entry survives the new map, as do the most-used values.
    EXPECT_EQ(page.entries(BaseAddressList::ticketTracker),
              std::vector<std::string>{"https://jira2.example.com"});
    EXPECT_EQ(page.entries(BaseAddressList::pullRequest),
              std::vector<std::string>{"https://git.example.com"});
    EXPECT_TRUE(page.mostUsedEnabled());
    EXPECT_EQ(page.mostUsedThreshold(), 4);
}

TEST(SmartFoldersSettingsPageView, AMapHandedInBeforeThePageShowsWaitsForIt) {
    PageFixture fixture;
    auto page = fixture.make({{SmartFolderKind::links, false}});
    // Handed in before the page appears, the map is held back, so code still reads on.
    page.setEnabledMap({{SmartFolderKind::code, false}});
    EXPECT_TRUE(page.folderIsOn(SmartFolderKind::code));
    page.pageAppeared();
    // On appearance the held map replaces the constructor's, so code reads off and links reads on
    // again.
    EXPECT_FALSE(page.folderIsOn(SmartFolderKind::code));
    EXPECT_TRUE(page.folderIsOn(SmartFolderKind::links));
}

TEST(SmartFolderCardItems, EditorsFollowTheirRowsAndNoDividerFollowsTheLastKind) {
    using Kind = SmartFolderCardItem::Kind;
    const auto items = smartFolderCardItems();
    std::vector<SmartFolderKind> rows;
    for (const auto& item : items)
        if (item.kind == Kind::folderRow) rows.push_back(item.folder);
    // Folder rows appear in the order of kAllSmartFolderKinds.
    EXPECT_EQ(rows, std::vector<SmartFolderKind>(kAllSmartFolderKinds.begin(), kAllSmartFolderKinds.end()));

    // Returns the index of a kind's row, or items.size() when it is absent, so the assertion below
    // fails instead of indexing out of range.
    auto at = [&](SmartFolderKind folder) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == Kind::folderRow && items[i].folder == folder) return i;
        return items.size();
    };
    const std::size_t tickets = at(SmartFolderKind::tickets);
    ASSERT_LT(tickets + 2, items.size());
    EXPECT_EQ(items[tickets + 1].kind, Kind::listEditor);
    EXPECT_EQ(items[tickets + 1].list, BaseAddressList::ticketTracker);
    EXPECT_EQ(items[tickets + 2].kind, Kind::divider);
    const std::size_t pullRequests = at(SmartFolderKind::pullRequests);
    // The pull-requests row comes right after the tickets row's editor and divider.
    EXPECT_EQ(pullRequests, tickets + 3);
    EXPECT_EQ(items[pullRequests + 1].kind, Kind::listEditor);
    EXPECT_EQ(items[pullRequests + 1].list, BaseAddressList::pullRequest);
    EXPECT_EQ(items[pullRequests + 2].kind, Kind::divider);

    // The last item is the IP-address row, with no divider after it.
    EXPECT_EQ(items.back().kind, Kind::folderRow);
    EXPECT_EQ(items.back().folder, SmartFolderKind::ipAddresses);
    // 17 rows, 2 editors, 16 dividers.
    EXPECT_EQ(items.size(), 17u + 2u + 16u);
    // Every other kind's row is followed directly by its divider.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        // Only rows are checked, and the loop stops before the last item, which has no successor.
        if (items[i].kind != Kind::folderRow) continue;
        const bool hasEditor =
            items[i].folder == SmartFolderKind::tickets || items[i].folder == SmartFolderKind::pullRequests;
        EXPECT_EQ(items[i + 1].kind, hasEditor ? Kind::listEditor : Kind::divider)
            << rawValue(items[i].folder);
    }
}

// The two editors differ in title and empty-state text; the add and remove labels are shared.
TEST(BaseAddressEditorTexts, EachEditorHasItsOwnTexts) {
    const auto tickets = baseAddressEditorTexts(BaseAddressList::ticketTracker);
    const auto pullRequests = baseAddressEditorTexts(BaseAddressList::pullRequest);
    EXPECT_EQ(tickets.title, "Issue tracker addresses");
    EXPECT_EQ(tickets.empty, "No issue tracker addresses yet");
    EXPECT_EQ(pullRequests.title, "Pull request addresses");
    EXPECT_EQ(pullRequests.empty, "No pull request addresses yet");
    EXPECT_EQ(tickets.add, "Add address");
    EXPECT_EQ(pullRequests.remove, "Remove address");
}

}  // namespace
}  // namespace corvane
