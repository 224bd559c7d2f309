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
        "Ada B. Lovelace",               // an initial with a full stop
        "ada Lovelace",                  // not capitalised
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
    EXPECT_FALSE(looksLikePersonName("Quarterly Report", tagger));  // passes the word tests, no name
    EXPECT_EQ(tagger.callCount(), 6);
}

TEST(BundledNameTagger, TagsRunsOfCapitalisedWordsThatStartWithAKnownName) {
    const NameTagger& tagger = bundledNameTagger();
    for (const char* text : {"Grace Hopper", "Alan Turing", "Jean-Luc Picard", "Jos\u00E9 Garc\u00EDa",
                             "Mary Ann Evans", "Dr Lovelace"})
        EXPECT_TRUE(looksLikePersonName(text, tagger)) << text;
    for (const char* text : {"Main Street", "Quarterly Report", "Hello World", "New York"})
        EXPECT_FALSE(looksLikePersonName(text, tagger)) << text;
}

TEST(BundledNameTagger, ReportsEveryWordWithItsRangeAndStopsWhenAsked) {
    std::vector<std::pair<TextRange, std::optional<NameTag>>> seen;
    bundledNameTagger().enumerateNameTags("Thanks, \u00C9mile Zola and grace hopper!",
                                          [&](TextRange r, auto tag) {
                                              seen.emplace_back(r, tag);
                                              return true;
                                          });
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], (std::pair<TextRange, std::optional<NameTag>>{{0, 6}, std::nullopt}));
    EXPECT_EQ(seen[1], (std::pair<TextRange, std::optional<NameTag>>{{8, 5}, NameTag::personalName}));
    EXPECT_EQ(seen[2], (std::pair<TextRange, std::optional<NameTag>>{{14, 4}, NameTag::personalName}));
    EXPECT_FALSE(seen[4].second.has_value());  // lower case is no name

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
    EXPECT_FALSE(isKnownGivenName("Street"));
    EXPECT_FALSE(isKnownSurname("Qwxyz"));
}

}  // namespace
}  // namespace corvane
