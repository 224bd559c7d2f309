// The user's preferred languages and current locale, read from the environment the way gettext reads
// them (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct LocalePreferences {
    // Language identifiers with hyphens, most preferred first ("de-AT", "en").
    std::vector<std::string> preferredLanguages;
    // The identifier of the current locale ("de-AT"); "C" and "POSIX" read as "en".
    std::string currentLocale = "en";
};

// A locale name from the environment as a language identifier: "de_AT.UTF-8" gives "de-AT",
// "sr_RS@latin" gives "sr-RS", "C" and "POSIX" give "en"; empty for an empty name.
std::string languageIdentifierFromLocaleName(const std::string& name);

// `variable` answers an environment variable (none when it is not set).
LocalePreferences localePreferencesFromEnvironment(
    const std::function<std::optional<std::string>(const char*)>& variable);

}  // namespace corvane
