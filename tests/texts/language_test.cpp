/*
 * Checks how preferred languages are read from the environment and how one available table is
 * chosen. The environment is passed as an EnvironmentReader function, so the tests use a fixed map
 * in its place. The last test makes sure the process reader sees live changes to variables.
 */
#include "texts/language.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane::texts {
namespace {

// Absent names give nullopt. A variable present with an empty value gives "", which
// preferredLanguages must skip as if it were unset.
EnvironmentReader environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        auto it = variables.find(std::string(name));
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

TEST(LanguageTest, PreferredLanguagesComeFromTheFirstNonEmptyVariable) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> expected;
    };
    // The first non-empty variable wins, in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    // Encoding and '@' modifiers are dropped, "C" and "POSIX" mean "en", and "en-gb" becomes
    // "en_GB". Each region is followed by its bare language. A LANGUAGE list is expanded in order
    // without repeats, and a value that names no language gives nothing.
    const Case cases[] = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LANG", "C"}}, {"en"}},
        {{{"LANG", "POSIX"}}, {"en"}},
        {{{"LANG", "C.UTF-8"}}, {"en"}},
        {{{"LANG", "en-gb"}}, {"en_GB", "en"}},
        {{{"LC_MESSAGES", "sr_RS@latin"}}, {"sr_RS", "sr"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, {"fr_FR", "fr"}},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "es_ES"}}, {"ja_JP", "ja"}},
        {{{"LANGUAGE", "pt_BR:de:pt"}, {"LANG", "en_US.UTF-8"}}, {"pt_BR", "pt", "de"}},
        {{{"LANGUAGE", "de_AT:C"}}, {"de_AT", "de", "en"}},
        {{{"LANG", "1234"}}, {}},
    };
    for (const Case& c : cases) {
        std::string described;
        for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
        EXPECT_EQ(preferredLanguages(environmentOf(c.environment)), c.expected) << described;
    }
}

TEST(LanguageTest, ChoosesTheFirstPreferredLanguageWithATable) {
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string_view> available;
        std::string expected;
    };
    // The first preferred language that has a table wins, exact region before bare language as
    // listed. With no match, or an empty preference list, the choice is "en".
    const Case cases[] = {
        {{"pt_BR", "pt"}, {"en", "pt"}, "pt"},
        {{"pt_BR", "pt"}, {"en", "pt", "pt_BR"}, "pt_BR"},
        {{"de_DE", "de", "fr"}, {"en", "fr"}, "fr"},
        {{"de_DE", "de"}, {"en"}, "en"},
        {{}, {"en", "de"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseLanguage(c.preferred, c.available), c.expected)
            << testing::PrintToString(c.preferred);
    }
}

TEST(LanguageTest, ProcessEnvironmentReadsRealVariables) {
    ASSERT_EQ(setenv("CORVANE_TEXTS_TEST_VARIABLE", "de_DE", 1), 0);
    // The reader is created before the variable is removed, and afterwards it no longer sees the
    // variable, so it reads at call time rather than from a copy.
    EnvironmentReader environment = processEnvironment();
    EXPECT_EQ(environment("CORVANE_TEXTS_TEST_VARIABLE"), "de_DE");
    ASSERT_EQ(unsetenv("CORVANE_TEXTS_TEST_VARIABLE"), 0);
    EXPECT_EQ(environment("CORVANE_TEXTS_TEST_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace corvane::texts
