// The built-in packs: their tables, switching them on and off, and bringing installed pack groups up to
// date when the library loads.
#include <gtest/gtest.h>

#include <set>

#include "base/text.h"
#include "snippet_test_support.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::StoreTest;

// Decodes UTF-8 into code points by going through toUtf16 and joining each surrogate pair back
// into one value, so the tests can compare texts one code point at a time.
std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    const std::u16string utf16 = toUtf16(utf8);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate joins with the unit after it. For example, 0xD83D then 0xDFE1 gives
        // 0x10000 + (0x3D << 10) + 0x3E1 = 0x1F7E1. A high surrogate in the last position has no
        // partner and is pushed unchanged.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        }
        out.push_back(c);
    }
    return out;
}

// Each case row is compared against kAllSnippetPacks at the same index. The table must therefore
// list the packs in that array's order, and with one row per pack.
TEST(SnippetPackTables, SizesVersionsRawValuesAndTitles) {
    struct Case {
        SnippetPack pack;
        const char* raw;
        std::int64_t version;
        std::size_t count;
        const std::string& title;
    };
    const Case cases[] = {
        {SnippetPack::asciiMoods, "asciiMoods", 3, 14, texts::snippetPackAsciiMoodsTitle()},
        {SnippetPack::arrows, "arrows", 1, 14, texts::snippetPackArrowsTitle()},
        {SnippetPack::statuses, "statuses", 1, 8, texts::snippetPackStatusesTitle()},
        {SnippetPack::codeReview, "codeReview", 1, 8, texts::snippetPackCodeReviewTitle()},
        {SnippetPack::testData, "testData", 1, 8, texts::snippetPackTestDataTitle()},
        {SnippetPack::dividers, "dividers", 1, 8, texts::snippetPackDividersTitle()},
    };
    // This fails as soon as a pack is added to kAllSnippetPacks without a row here, so every pack
    // has its raw value, version, size and title checked.
    ASSERT_EQ(std::size(cases), kAllSnippetPacks.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllSnippetPacks[i], c.pack);
        EXPECT_EQ(rawValue(c.pack), c.raw);
        // The raw value must round-trip: rawValue followed by snippetPackFromRaw gives the same
        // pack back.
        EXPECT_EQ(snippetPackFromRaw(c.raw), c.pack);
        EXPECT_EQ(packVersion(c.pack), c.version);
        EXPECT_EQ(localizedTitle(c.pack), c.title);

        // Two separate calls are compared row by row. Ids are minted on each call and never fixed
        // in the table, so two installs of a pack never share snippet ids.
        const std::vector<Snippet> first = snippets(c.pack);
        const std::vector<Snippet> second = snippets(c.pack);
        ASSERT_EQ(first.size(), c.count);
        // The set collapses duplicates, so its size equals the row count only when every text in
        // the pack is distinct.
        std::set<std::string> texts;
        for (std::size_t row = 0; row < first.size(); ++row) {
            EXPECT_NE(first[row].id, second[row].id) << "every call gives new ids";
            EXPECT_EQ(first[row].usageCount, 0);
            // A freshly built pack snippet carries neither the numbered shortcut nor a custom key
            // shortcut.
            EXPECT_FALSE(first[row].customShortcut || first[row].shortcut);
            texts.insert(first[row].text);
        }
        EXPECT_EQ(texts.size(), c.count) << "texts are distinct";

        // Each pack installs as exactly one group. The group is named by the localized title, has
        // packGroupID "main", and its packVersion equals packVersion(pack), which the load-time
        // sync compares against.
        const std::vector<SnippetGroup> groups = makeGroup(c.pack);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, c.title);
        EXPECT_EQ(groups[0].packID, c.raw);
        EXPECT_EQ(groups[0].packGroupID, "main");
        EXPECT_EQ(groups[0].packVersion, c.version);
        EXPECT_EQ(groups[0].snippets.size(), c.count);
    }
    // Parsing is exact. A name that matches no pack yields nothing, and so does a known name in
    // other capitalization ("Arrows" against "arrows").
    EXPECT_FALSE(snippetPackFromRaw("emoji"));
    EXPECT_FALSE(snippetPackFromRaw("Arrows"));
}

// Expected texts are given as code-point numbers or escapes and compared after decoding, so the
// check does not depend on how this source file's literals are encoded.
TEST(SnippetPackTables, TextsAreExactlyTheseCodePoints) {
    struct Case {
        SnippetPack pack;
        // Rows are numbered from 1, so the lookup below subtracts one.
        std::size_t row;  // from 1
        std::u32string codePoints;
    };
    const Case cases[] = {
        {SnippetPack::asciiMoods, 1, {0xAF, 0x5C, 0x5F, 0x28, 0x30C4, 0x29, 0x5F, 0x2F, 0xAF}},
        {SnippetPack::asciiMoods,
         6,
         {0x253B, 0x2501, 0x253B, 0x20, 0xFE35, 0x30FD, 0x28, 0x60, 0x414, 0xB4, 0x29, 0xFF89, 0xFE35, 0x20,
          0x253B, 0x2501, 0x253B}},
        {SnippetPack::asciiMoods, 11, {0x28, 0xE07, 0x27, 0x300, 0x2D, 0x27, 0x301, 0x29, 0xE07}},
        {SnippetPack::asciiMoods,
         13,
         {0x30D8, 0x28, 0x20, 0x5E, 0x6F, 0x5E, 0x29, 0x30CE, 0xFF3C, 0x28, 0x5E, 0x5F, 0x5E, 0x20, 0x29}},
        {SnippetPack::asciiMoods, 14, {0x295, 0x3063, 0x2022, 0x1D25, 0x2022, 0x294, 0x3063}},
        {SnippetPack::arrows, 1, {0x2192}},
        {SnippetPack::arrows, 14, {0x27F6}},
        {SnippetPack::statuses, 2, U"\U0001F7E1 In progress"},
        {SnippetPack::statuses, 4, U"\u26A0\uFE0F Needs attention"},
        {SnippetPack::codeReview, 1, U"Looks good to me \u2014 LGTM \u2705"},
        {SnippetPack::testData, 5, U"550e8400-e29b-41d4-a716-446655440000"},
        {SnippetPack::dividers, 3, {0x2022, 0x2022, 0x2022}},
        {SnippetPack::dividers, 5, {0x25C6, 0x20, 0x25C6, 0x20, 0x25C6}},
        {SnippetPack::dividers, 6, U"\u250C" + std::u32string(18, 0x2500) + U"\u2510"},
        {SnippetPack::dividers, 8, std::u32string(20, 0x2550)},
    };
    for (const Case& c : cases) {
        const auto all = snippets(c.pack);
        // Stops before indexing when a listed row is past the end of the pack's table.
        ASSERT_LE(c.row, all.size());
        EXPECT_EQ(codePoints(all[c.row - 1].text), c.codePoints) << rawValue(c.pack) << " row " << c.row;
    }
}

// Five packs use the text itself as the title. testData instead has its own short titles, checked
// in full below.
TEST(SnippetPackTables, TitlesFollowEachPacksRule) {
    for (SnippetPack pack : {SnippetPack::asciiMoods, SnippetPack::arrows, SnippetPack::statuses,
                             SnippetPack::codeReview, SnippetPack::dividers}) {
        for (const Snippet& snippet : snippets(pack))
            EXPECT_EQ(snippet.title, snippet.text) << rawValue(pack);
    }
    // Collecting ordered (title, text) pairs checks the row order, the titles and the pairing all
    // at once.
    std::vector<std::pair<std::string, std::string>> testData;
    for (const Snippet& snippet : snippets(SnippetPack::testData))
        testData.emplace_back(snippet.title, snippet.text);
    EXPECT_EQ(testData, (std::vector<std::pair<std::string, std::string>>{
                            {"Email", "test@example.com"},
                            {"URL", "https://example.com"},
                            {"IPv4", "127.0.0.1"},
                            {"Hostname", "localhost"},
                            {"UUID", "550e8400-e29b-41d4-a716-446655440000"},
                            {"Lorem ipsum", "Lorem ipsum dolor sit amet."},
                            {"Name", "John Doe"},
                            {"Phone", "+1 202-555-0100"},
                        }));
}

using SnippetPackSwitch = StoreTest;

// Enabling a pack that is already installed still reports applied, but adds no second group and
// leaves the file untouched. The pack group lands after the existing user group, at index 1.
TEST_F(SnippetPackSwitch, EnablingTwiceInstallsOneGroupAndWritesOnce) {
    auto store = open();
    ASSERT_TRUE(store->createGroup("Mine"));
    EXPECT_EQ(store->setSnippetPack(SnippetPack::testData, true), SnippetChange::applied());
    // The identity is taken after the first enable saved, so any rewrite by the second call would
    // show as a change.
    const auto identity = testing::fileIdentity(file());
    EXPECT_EQ(store->setSnippetPack(SnippetPack::testData, true), SnippetChange::applied());
    EXPECT_EQ(testing::fileIdentity(file()), identity);
    ASSERT_EQ(store->groups().size(), 2u);
    EXPECT_EQ(store->groups()[1].packID, "testData");
    EXPECT_EQ(store->enabledSnippetPacks(), std::set<SnippetPack>{SnippetPack::testData});
    // A second store opened on the same file sees both groups, which shows that the first enable
    // was saved.
    EXPECT_EQ(open()->groups().size(), 2u);
}

// The library is written directly with two arrows copies, a user group, a dividers group and a
// group whose packID names no known pack. enabledSnippetPacks reports only known packs, so
// "retiredPack" is not listed.
TEST_F(SnippetPackSwitch, DisablingRemovesEveryGroupOfThePackInOneSave) {
    StoreData library;
    library.groups.push_back(makeGroup(SnippetPack::arrows).front());
    library.groups.push_back(SnippetGroup::make("Mine"));
    library.groups.push_back(makeGroup(SnippetPack::arrows).front());
    library.groups.push_back(makeGroup(SnippetPack::dividers).front());
    SnippetGroup unknown = SnippetGroup::make("Retired");
    unknown.packID = "retiredPack";
    library.groups.push_back(unknown);
    writeLibrary(encodeStoreData(library));
    auto store = open();
    EXPECT_EQ(store->enabledSnippetPacks(),
              (std::set<SnippetPack>{SnippetPack::arrows, SnippetPack::dividers}));

    // Disabling removes both arrows copies together. The remaining groups keep their order, and
    // the unknown-pack group stays.
    EXPECT_TRUE(store->setSnippetPack(SnippetPack::arrows, false));
    EXPECT_EQ(testing::namesOf(store->groups()),
              (std::vector<std::string>{"Mine", localizedTitle(SnippetPack::dividers), "Retired"}));
    // Reopening shows the same names, so the removal reached the file.
    EXPECT_EQ(testing::namesOf(open()->groups()), testing::namesOf(store->groups()));

    const auto identity = testing::fileIdentity(file());
    // Disabling a pack that has no groups still reports applied, yet writes nothing.
    EXPECT_EQ(store->setSnippetPack(SnippetPack::statuses, false), SnippetChange::applied());
    EXPECT_EQ(testing::fileIdentity(file()), identity);
}

// ---- Reconciliation at load ----------------------------------------------------------------------------

SnippetGroup packGroup(SnippetPack pack, std::optional<std::int64_t> version,
                       std::optional<std::string> groupID, std::string name = {}) {
    // Starts from the pack's fresh one-group table and overrides the version and group id. An
    // empty name keeps the localized title, so a name can be passed to imitate a group titled in
    // another language.
    SnippetGroup group = makeGroup(pack).front();
    group.packVersion = version;
    group.packGroupID = std::move(groupID);
    if (!name.empty()) group.name = std::move(name);
    return group;
}

// The title equals the text, and the given usage count lets the rebuild's carry-over of usage by
// text be traced.
Snippet used(std::string text, std::int64_t count) {
    Snippet snippet = Snippet::make(text, text);
    snippet.usageCount = count;
    return snippet;
}

// One load scenario. The stored groups are written before the store opens, and expectWrite says
// whether reconciliation must rewrite the file.
struct SyncCase {
    const char* name;
    std::vector<SnippetGroup> stored;
    bool expectWrite;
    // After the load: the groups' names and pack ids, in order.
    std::vector<std::pair<std::string, std::optional<std::string>>> expectGroups;
};

TEST(SnippetPackSync, InstalledGroupsAtLoad) {
    const std::string arrows = localizedTitle(SnippetPack::arrows);
    const std::string statuses = localizedTitle(SnippetPack::statuses);
    const std::string moods = localizedTitle(SnippetPack::asciiMoods);
    SnippetGroup retired = SnippetGroup::make("Retired", {used("x", 2)});
    retired.packID = "retiredPack";
    retired.packVersion = 1;
    const SnippetGroup mine = SnippetGroup::make("Mine");
    using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Rules these cases pin down: a current copy that is only misnamed is renamed in place, which
    // forces a write. A copy with the wrong version or a group id other than "main" is rebuilt and
    // moved to the end. A copy lacking its group id is rebuilt only if it is the sole copy. One
    // copy without a version merges all copies into one. An unknown packID is never touched.
    const SyncCase cases[] = {
        {"no pack groups", {mine}, false, Groups{{"Mine", std::nullopt}}},
        {"current, named by the current language",
         {packGroup(SnippetPack::arrows, 1, "main"), mine},
         false,
         Groups{{arrows, "arrows"}, {"Mine", std::nullopt}}},
        {"current, named in another language",
         {packGroup(SnippetPack::arrows, 1, "main", "Pfeile"), mine},
         true,
         Groups{{arrows, "arrows"}, {"Mine", std::nullopt}}},
        {"two current copies both stay and are renamed",
         {packGroup(SnippetPack::arrows, 1, "main", "Pfeile"), mine,
          packGroup(SnippetPack::arrows, 1, "main", "x")},
         true,
         Groups{{arrows, "arrows"}, {"Mine", std::nullopt}, {arrows, "arrows"}}},
        {"a copy without group id beside one with it stays",
         {packGroup(SnippetPack::arrows, 1, "main"), packGroup(SnippetPack::arrows, 1, std::nullopt)},
         false,
         Groups{{arrows, "arrows"}, {arrows, "arrows"}}},
        {"the only copy without group id is rebuilt at the end",
         {packGroup(SnippetPack::arrows, 1, std::nullopt), mine},
         true,
         Groups{{"Mine", std::nullopt}, {arrows, "arrows"}}},
        {"another group id is rebuilt",
         {packGroup(SnippetPack::arrows, 1, "extra"), mine},
         true,
         Groups{{"Mine", std::nullopt}, {arrows, "arrows"}}},
        {"an outdated version is rebuilt",
         {packGroup(SnippetPack::asciiMoods, 2, "main"), mine},
         true,
         Groups{{"Mine", std::nullopt}, {moods, "asciiMoods"}}},
        {"one copy without version rebuilds them all into one",
         {packGroup(SnippetPack::statuses, 1, "main"),
          packGroup(SnippetPack::statuses, std::nullopt, "main")},
         true,
         Groups{{statuses, "statuses"}}},
        {"a pack id naming no pack is left as stored",
         {retired, mine},
         false,
         Groups{{"Retired", "retiredPack"}, {"Mine", std::nullopt}}},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const fs::path path = temp.path() / "snippets.json";
        // No root snippets, only the case's groups.
        const std::string stored = encodeStoreData({{}, c.stored});
        ASSERT_TRUE(writeFileAtomically(path, stored));
        // The identity is captured before the store is constructed, because construction itself
        // loads and reconciles.
        const auto identity = testing::fileIdentity(path);
        SnippetStore store(path, testing::kLoadTime);

        Groups groups;
        for (const SnippetGroup& g : store.groups()) groups.emplace_back(g.name, g.packID);
        EXPECT_EQ(groups, c.expectGroups);
        // The file identity changes exactly when the load saved.
        EXPECT_EQ(testing::fileIdentity(path) != identity, c.expectWrite);
        if (c.expectWrite) {
            // When the load saved, the file must equal the encoding of what the store now holds.
            // Otherwise the original bytes must be intact.
            EXPECT_EQ(readWholeFile(path), encodeStoreData({store.rootSnippets(), store.groups()}));
        } else {
            EXPECT_EQ(readWholeFile(path), stored);
        }
    }
}

// asciiMoods at version 2 is behind the table's version 3, so it is rebuilt. The two statuses
// copies, one of them without a version, are merged into a single fresh group.
TEST(SnippetPackSync, ARebuildTakesTheFreshTableAndKeepsTheLargestUsageByText) {
    SnippetGroup moods = packGroup(SnippetPack::asciiMoods, 2, "main");
    // The first text matches a row of the fresh table and keeps its usage of 5. The row not in the
    // table is dropped.
    moods.snippets = {used("(\u2310\u25A0_\u25A0)", 5), used("not in the table", 9)};
    // A custom shortcut on the matching row checks that the rebuild does not carry shortcuts over.
    moods.snippets[0].customShortcut = SnippetShortcut{"m", 0x100000};
    SnippetGroup statusesA = packGroup(SnippetPack::statuses, 1, "main");
    statusesA.snippets = {used("\u2705 Done", 3), used("\u23F3 Waiting", 1)};
    SnippetGroup statusesB = packGroup(SnippetPack::statuses, std::nullopt, "main");
    statusesB.snippets = {used("\u2705 Done", 8), used("\u23F3 Waiting", 0)};

    testing::TempFolder temp;
    const fs::path path = temp.path() / "snippets.json";
    ASSERT_TRUE(writeFileAtomically(path, encodeStoreData({{}, {moods, statusesA, statusesB}})));
    SnippetStore store(path, testing::kLoadTime);

    std::map<std::string, const SnippetGroup*> byPack;
    // Groups are keyed by packID, and value_or("") covers groups with none. The size check below
    // confirms that the two statuses copies became one.
    for (const SnippetGroup& g : store.groups()) byPack[g.packID.value_or("")] = &g;
    ASSERT_EQ(store.groups().size(), 2u);

    const SnippetGroup& freshMoods = *byPack.at("asciiMoods");
    // The rebuilt group gets a new id and does not reuse the stored one.
    EXPECT_NE(freshMoods.id, moods.id);
    EXPECT_EQ(freshMoods.packVersion, 3);
    EXPECT_EQ(freshMoods.packGroupID, "main");
    EXPECT_EQ(testing::textsOf(freshMoods.snippets), testing::textsOf(snippets(SnippetPack::asciiMoods)));
    for (const Snippet& s : freshMoods.snippets) {
        EXPECT_EQ(s.usageCount, s.text == "(\u2310\u25A0_\u25A0)" ? 5 : 0) << s.text;
        EXPECT_FALSE(s.customShortcut) << "shortcuts are not carried over";
    }

    const SnippetGroup& freshStatuses = *byPack.at("statuses");
    EXPECT_EQ(freshStatuses.packVersion, 1);
    for (const Snippet& s : freshStatuses.snippets) {
        // Usage is taken as the largest count for each text across the merged copies. "Done" has 3
        // and 8, giving 8, where a sum would give 11. "Waiting" has 1 and 0, giving 1. Every other
        // row gives 0.
        const std::int64_t expected = s.text == "\u2705 Done" ? 8 : s.text == "\u23F3 Waiting" ? 1 : 0;
        EXPECT_EQ(s.usageCount, expected) << s.text;
    }
}

}  // namespace
}  // namespace corvane
