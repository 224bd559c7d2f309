/*
 * Checks that the localizer takes each key from the user's table, then from English, then shows
 * the key itself. Each test builds the localizer from in-memory tables, either through
 * forLanguages with a preference list or directly.
 */
#include "texts/localizer.h"

#include <gtest/gtest.h>

namespace corvane::texts {
namespace {

constexpr std::string_view kEnglish = R"json({
    "menu.clipsHeader": {"comment": "c", "text": "Recent clips"},
    "menu.noGroups": {"comment": "c", "text": "No groups"}
})json";
// The empty German text counts as untranslated, so this key falls through to English.
constexpr std::string_view kGerman = R"json({
    "menu.clipsHeader": {"comment": "c", "text": "Letzte Einträge"},
    "menu.noGroups": {"comment": "c", "text": ""}
})json";

TEST(LocalizerTest, UsesTheUsersTableThenEnglishThenTheKey) {
    const EmbeddedStringTable tables[] = {{"de", kGerman}, {"en", kEnglish}};
    Localizer localizer = Localizer::forLanguages({"de_DE", "de"}, tables);
    EXPECT_EQ(localizer.localizedString("menu.clipsHeader"), "Letzte Einträge");
    EXPECT_EQ(localizer.localizedString("menu.noGroups"), "No groups");
    EXPECT_EQ(localizer.localizedString("menu.snippetsHeader"), "menu.snippetsHeader");
}

TEST(LocalizerTest, FallsBackToEnglishWithoutAUsableTable) {
    struct Case {
        const char* what;
        std::vector<std::string> preferred;
        std::string_view german;
    };
    // An unknown language, an empty preference list and a German table that fails to parse all end
    // with English, and none of them is an error.
    const Case cases[] = {
        {"no table for the language", {"fr_FR", "fr"}, kGerman},
        {"nothing preferred", {}, kGerman},
        {"the user's table does not parse", {"de"}, "{ broken"},
    };
    for (const Case& c : cases) {
        const EmbeddedStringTable tables[] = {{"de", c.german}, {"en", kEnglish}};
        Localizer localizer = Localizer::forLanguages(c.preferred, tables);
        EXPECT_EQ(localizer.localizedString("menu.clipsHeader"), "Recent clips") << c.what;
    }
}

TEST(LocalizerTest, WithoutTablesEveryKeyShowsAsItself) {
    // With no tables every key is its own text, including literal keys that contain placeholders.
    Localizer localizer({});
    EXPECT_EQ(localizer.localizedString("menu.clipsHeader"), "menu.clipsHeader");
    EXPECT_EQ(localizer.localizedString("%lld / 4,000"), "%lld / 4,000");
}

}  // namespace
}  // namespace corvane::texts
