/*
 * Checks that each case-text reader returns the English text for the key built from its raw value,
 * and nothing for a value that names no case. The fixture routes every lookup to the embedded
 * English table. The expected values are read from that same table through englishText, so the
 * tests check which key each reader builds, not the wording. Key shapes differ by reader: smart
 * folder kinds and snippet packs are used unchanged, and hyphenated achievement ids become camel
 * case. Single-name readers are checked together through a table of function pointers.
 */
#include "texts/case_texts.h"

#include <gtest/gtest.h>

#include "texts/embedded_string_tables.h"
#include "texts/localizer.h"
#include "texts/lookup.h"

namespace corvane::texts {
namespace {

// Parsed once per process from the embedded table tagged "en". If there is no such table, or it
// fails to parse, the table is empty, and every englishText call then gives the missing-key
// marker.
const StringTable& english() {
    static const StringTable table = [] {
        for (const EmbeddedStringTable& embedded : embeddedStringTables()) {
            if (embedded.language == "en") return StringTable::parse(embedded.json).value_or(StringTable{});
        }
        return StringTable{};
    }();
    return table;
}

// A missing key gives "<key missing>" rather than the key itself. A reader that falls back to its
// bare key therefore cannot match by accident.
std::string englishText(const std::string& key) {
    const StringTableEntry* entry = english().find(key);
    return entry == nullptr ? "<" + key + " missing>" : entry->text;
}

// Drops each '-' and upper-cases the character after it, so "first-serving" becomes "firstServing"
// and "million-characters" becomes "millionCharacters". The shift by 'a' to 'A' is right only for
// lowercase ASCII letters, which is all that follows a hyphen in the ids below.
std::string camelCase(std::string_view id) {
    std::string out;
    bool upper = false;
    for (char c : id) {
        if (c == '-') {
            upper = true;
        } else {
            out += upper ? static_cast<char>(c - 'a' + 'A') : c;
            upper = false;
        }
    }
    return out;
}

class CaseTextsTest : public testing::Test {
  protected:
    // The same English lookup that the catalogue tests install, whatever language the test runs in.
    void SetUp() override {
        // The static Localizer is built on the first lookup and reused after that. Holding only
        // the English table, it returns the key itself for unknown keys.
        setLookupForTesting([](std::string_view key) {
            static const Localizer localizer({english()});
            return localizer.localizedString(key);
        });
    }
};

TEST_F(CaseTextsTest, SmartFolderKindsReadTheirTitleAndDescription) {
    for (const char* kind :
         {"screenshots", "images", "tickets", "pullRequests", "code", "terminalCommands", "cards", "colors",
          "names", "emails", "links", "phones", "dates", "addresses", "uuids", "ibans", "ipAddresses"}) {
        // The title key is the prefix plus the kind exactly as given, for example
        // "settings.smartFolder.ipAddresses". The description adds ".description".
        std::string key = std::string("settings.smartFolder.") + kind;
        EXPECT_EQ(smartFolderTitle(kind), englishText(key)) << kind;
        EXPECT_EQ(smartFolderDescription(kind), englishText(key + ".description")) << kind;
    }
}

TEST_F(CaseTextsTest, AchievementRowsReadTheirNameAndSummary) {
    for (const char* id :
         {"first-serving",   "little-stack",      "one-line-chef",      "bookmark",       "polyglot-starter",
          "snippet-starter", "three-day-table",   "first-route",        "regular",        "collector",
          "app-hopper",      "smart-sorter",      "week-together",      "fluent",         "snippet-library",
          "line-assembler",  "paste-legend",      "million-characters", "archive-keeper", "master-tailor",
          "old-friend",      "pin-constellation", "folder-oracle",      "babel-tower"}) {
        // For example "pin-constellation" becomes "achievement.pinConstellation", and its summary
        // key is "achievement.pinConstellation.summary".
        std::string key = "achievement." + camelCase(id);
        EXPECT_EQ(achievementName(id), englishText(key)) << id;
        EXPECT_EQ(achievementSummary(id), englishText(key + ".summary")) << id;
    }
}

TEST_F(CaseTextsTest, SnippetPacksReadTheirTitleAndDescription) {
    for (const char* pack : {"asciiMoods", "arrows", "statuses", "codeReview", "testData", "dividers"}) {
        // Unlike smart folders, the pack title has its own ".title" suffix as well as
        // ".description".
        std::string key = std::string("snippetPack.") + pack;
        EXPECT_EQ(snippetPackTitle(pack), englishText(key + ".title")) << pack;
        EXPECT_EQ(snippetPackDescription(pack), englishText(key + ".description")) << pack;
    }
}

TEST_F(CaseTextsTest, SingleNamedCasesReadTheirName) {
    struct Case {
        // The readers share one signature, so a single table covers all three of them.
        std::optional<std::string> (*reader)(std::string_view);
        std::string raw;
        std::string key;
    };
    const Case cases[] = {
        {translationLanguageName, "en", "settings.translationLanguage.english"},
        {translationLanguageName, "es", "settings.translationLanguage.spanish"},
        {translationLanguageName, "de", "settings.translationLanguage.german"},
        {translationLanguageName, "fr", "settings.translationLanguage.french"},
        {translationLanguageName, "ja", "settings.translationLanguage.japanese"},
        {translationLanguageName, "ru", "settings.translationLanguage.russian"},
        {heroIconSetName, "classic", "settings.iconSet.classic"},
        {heroIconSetName, "corvane", "settings.iconSet.corvane"},
        {heroIconSetName, "antico", "settings.iconSet.antico"},
        {heroIconSetName, "ascii", "settings.iconSet.ascii"},
        {menuBarIconName, "corvane", "support.icon.corvane"},
        {menuBarIconName, "system", "support.icon.system"},
        {menuBarIconName, "clipboardText", "support.icon.clipboardText"},
        {menuBarIconName, "clipboardBadge", "support.icon.clipboardBadge"},
        {menuBarIconName, "bubble", "support.icon.bubble"},
        {menuBarIconName, "bolt", "support.icon.bolt"},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ compares the returned optional with a plain string, so a nullopt result counts
        // as a mismatch.
        EXPECT_EQ(c.reader(c.raw), englishText(c.key)) << c.raw;
    }
}

// Each value is a near miss of a valid one: different capitals, singular form, hyphens in place of
// camel case, an empty id, or a full word where a code is expected. None of them may be accepted.
TEST_F(CaseTextsTest, ValuesThatNameNoCaseGiveNone) {
    EXPECT_EQ(smartFolderTitle("Screenshots"), std::nullopt);
    EXPECT_EQ(smartFolderDescription("screenshot"), std::nullopt);
    EXPECT_EQ(achievementName("firstServing"), std::nullopt);
    EXPECT_EQ(achievementSummary(""), std::nullopt);
    EXPECT_EQ(snippetPackTitle("ascii-moods"), std::nullopt);
    EXPECT_EQ(snippetPackDescription("Arrows"), std::nullopt);
    EXPECT_EQ(translationLanguageName("english"), std::nullopt);
    EXPECT_EQ(heroIconSetName("Classic"), std::nullopt);
    EXPECT_EQ(menuBarIconName("clipboard"), std::nullopt);
}

}  // namespace
}  // namespace corvane::texts
