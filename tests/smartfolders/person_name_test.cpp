#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_name_tagger.h"
#include "smartfolders/bundled_name_tagger.h"
#include "smartfolders/person_name.h"

namespace corvane {
namespace {

class PersonName : public ::testing::Test {
  protected:
    PersonName() { tagger.setPersonalNames({"Ada", "Grace", "Mary", "Jean-Luc", "Sean"}); }
    SimNameTagger tagger;
};

TEST_F(PersonName, CharacterAndWordTestsRunBeforeTheTagger) {
    const char* refused[] = {
        "Ada",                           // one word
        "Ada Byron King Lovelace Noel",  // five words
        "ADA Lovelace",                  // a word in capitals only
        "Ada L0velace",                  // a digit
        "Ada Lovelace.",                 // a full stop that ends a sentence
        "Ada B.Lovelace",                // a full stop inside a word
        "Ada Lovel. Byron",              // a full stop after a word of five letters
        "J. Smith",                      // an initial with its full stop
        "Ada B. Lovelace",
        "Dr. Ada",       // a form of address with its full stop
        "ada Lovelace",  // not capitalised
        "Ada\nLovelace",
        "Ada@Lovelace",
        "Ada (Lovelace)",
        "",
    };
    for (const char* text : refused) EXPECT_FALSE(looksLikePersonName(text, tagger)) << text;
    EXPECT_EQ(tagger.callCount(), 0);
}

TEST_F(PersonName, TheTaggerDecidesForWordsThatLookLikeAName) {
    EXPECT_TRUE(looksLikePersonName("  Ada Lovelace \n", tagger));
    EXPECT_TRUE(looksLikePersonName("Grace Brewster Murray Hopper", tagger));
    EXPECT_TRUE(looksLikePersonName("Mary Smith-Jones", tagger));  // a double-barrelled surname
    EXPECT_TRUE(looksLikePersonName("Sean O'Brien", tagger));      // an apostrophe
    EXPECT_TRUE(looksLikePersonName("Jean-Luc Picard", tagger));
    EXPECT_TRUE(looksLikePersonName("Dr Ada", tagger));             // a form of address without a stop
    EXPECT_FALSE(looksLikePersonName("Quarterly Report", tagger));  // passes the word tests, no name
    EXPECT_EQ(tagger.callCount(), 7);
}

struct NameCase {
    const char* text;
    bool name;
};

// Names need evidence: a given name and a surname, an initial and a surname, or a form of address
// and a word. Capitalised phrases that start with a given name are not enough.
TEST(BundledNameTagger, TellsNamesFromCapitalisedPhrases) {
    const NameCase cases[] = {
        {"Jane Doe", true},          {"Maria Garc\u00EDa", true},
        {"John Smith", true},        {"Jean-Luc Picard", true},
        {"Grace Hopper", true},  // a given name that is a common word, before a surname that is not
        {"April Smith", true},   // a month, before a surname
        {"Mary Ann Evans", true},    {"Mrs Hopper", true},
        {"Dr Pemberton-Hale", true},  // a form of address takes any capitalised word
        {"Sean O'Brien", true},       // the list writes the surname without its apostrophe
        {"Mary Smith-Jones", true},  {"Happy Birthday", false},
        {"Hong Kong", false},        {"Page Title", false},
        {"Max Value", false},        {"Grace Period", false},
        {"Sky Blue", false},         {"Royal Mail", false},
        {"Hi Mark", false},          {"Summer Time", false},
        {"Chase Bank", false},       {"Mark Down", false},
        {"Amber Alert", false},      {"April Fools", false},
        {"Main Street", false},      {"Quarterly Report", false},
        {"Hello World", false},      {"New York", false},
        {"Jane Qwxyz", false},                             // a given name before a word on no list
        {"St. Watson", false},       {"J. Smith", false},  // a full stop rules a text out before the tagger
        {"Dr. Watson", false},       {"Ada B. Lovelace", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(looksLikePersonName(c.text, bundledNameTagger()), c.name) << c.text;
}

TEST(BundledNameTagger, ReportsEveryWordWithItsRangeAndStopsWhenAsked) {
    using Seen = std::pair<TextRange, std::optional<NameTag>>;
    std::vector<Seen> seen;
    bundledNameTagger().enumerateNameTags("Thanks, \u00C9mile Zola and grace hopper!",
                                          [&](TextRange r, auto tag) {
                                              seen.emplace_back(r, tag);
                                              return true;
                                          });
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], (Seen{{0, 6}, std::nullopt}));
    EXPECT_EQ(seen[1], (Seen{{8, 5}, NameTag::personalName}));
    EXPECT_EQ(seen[2], (Seen{{14, 4}, NameTag::personalName}));
    EXPECT_FALSE(seen[4].second.has_value());  // lower case is no name

    // The name starts at its evidence: the greeting and the lone given name stay untagged, and the
    // full stop of the form of address joins it to the surname.
    std::vector<std::optional<NameTag>> tags;
    bundledNameTagger().enumerateNameTags("Hi Mark, meet Dr. Watson", [&](TextRange, auto tag) {
        tags.push_back(tag);
        return true;
    });
    EXPECT_EQ(tags, (std::vector<std::optional<NameTag>>{std::nullopt, std::nullopt, std::nullopt,
                                                         NameTag::personalName, NameTag::personalName}));

    int visits = 0;
    bundledNameTagger().enumerateNameTags("Ada Lovelace wrote",
                                          [&](TextRange, auto) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
}

TEST(BundledNameTagger, ListsCompareWithoutCaseAndDiacritics) {
    EXPECT_TRUE(isKnownGivenName("MARY"));
    EXPECT_TRUE(isKnownGivenName("Jos\u00E9"));
    EXPECT_TRUE(isKnownGivenName("Anne-Sophie"));  // by its first part
    EXPECT_TRUE(isKnownSurname("Garc\u00EDa"));
    EXPECT_TRUE(isKnownSurname("O\u2019Brien"));  // without the apostrophe
    EXPECT_TRUE(isKnownSurname("Zeta-Jones"));    // by one of its parts
    EXPECT_TRUE(isCommonWord("APRIL"));
    EXPECT_TRUE(isCommonWord("Kong"));
    EXPECT_FALSE(isCommonWord("Jane"));
    EXPECT_FALSE(isKnownGivenName("Street"));
    EXPECT_FALSE(isKnownSurname("Qwxyz"));
}

}  // namespace
}  // namespace corvane
