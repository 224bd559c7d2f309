/*
 * Checks how localePreferencesFromEnvironment turns locale variables into a list of preferred
 * languages and a current locale. Each case's map answers the variable lookups, so no real
 * environment is read. The cases show LC_ALL taking priority over LC_MESSAGES, and LC_MESSAGES
 * over LANG. They show codeset and @modifier suffixes being dropped and underscores becoming
 * hyphens. C, POSIX and an empty environment give "en", and empty entries in a LANGUAGE list are
 * skipped.
 */
#include "platform/locale_preferences.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace {

// One row of expectations: the variables that are set, the ordered language list they should
// yield, and the locale they should yield.
struct LocaleCase {
    std::map<std::string, std::string> environment;
    std::vector<std::string> preferred;
    std::string current;
};

TEST(LocalePreferences, ReadsLanguageAndLocaleVariablesInGettextOrder) {
    const LocaleCase cases[] = {
        {{{"LANG", "de_AT.UTF-8"}}, {"de-AT"}, "de-AT"},
        {{{"LANG", "C"}}, {"en"}, "en"},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "fr"}}, {"en"}, "en"},  // LANGUAGE is ignored under C
        {{}, {"en"}, "en"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr-FR"}, "fr-FR"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "sr_RS@latin"}}, {"sr-RS"}, "sr-RS"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de_AT:de::en_US"}}, {"de-AT", "de", "en-US"}, "en-US"},
    };
    for (const auto& c : cases) {
        auto preferences =
            localePreferencesFromEnvironment([&](const char* name) -> std::optional<std::string> {
                auto found = c.environment.find(name);
                if (found == c.environment.end()) return std::nullopt;
                return found->second;
            });
        // Streaming c.current labels a failed comparison, so you can tell which row it came from.
        EXPECT_EQ(preferences.preferredLanguages, c.preferred) << c.current;
        EXPECT_EQ(preferences.currentLocale, c.current);
    }
}

}  // namespace
}  // namespace corvane
