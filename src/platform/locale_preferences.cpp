/*
 * Builds the preferred languages from locale variables. The message locale is the first of LC_ALL,
 * LC_MESSAGES and LANG that is set. The pieces of LANGUAGE come next, in their order, and the
 * current locale comes last. A repeat of an identifier already listed is dropped.
 */
#include "platform/locale_preferences.h"

#include <algorithm>

namespace corvane {

std::string languageIdentifierFromLocaleName(const std::string& name) {
    // When neither '.' nor '@' occurs, find_first_of gives npos and substr keeps the whole name.
    std::string identifier = name.substr(0, name.find_first_of(".@"));
    if (identifier == "C" || identifier == "POSIX") return "en";
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    return identifier;
}

LocalePreferences localePreferencesFromEnvironment(
    const std::function<std::optional<std::string>(const char*)>& variable) {
    LocalePreferences preferences;
    auto read = [&](const char* name) { return variable(name).value_or(std::string()); };
    // The first of these that is set names the locale of messages, as in the C library.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(name);
        if (!locale.empty()) break;
    }
    const std::string current = languageIdentifierFromLocaleName(locale);
    if (!current.empty()) preferences.currentLocale = current;

    auto add = [&](const std::string& identifier) {
        if (identifier.empty()) return;
        auto& list = preferences.preferredLanguages;
        if (std::find(list.begin(), list.end(), identifier) == list.end()) list.push_back(identifier);
    };
    // LANGUAGE is a colon-separated priority list; gettext ignores it under the "C" locale.
    if (locale != "C" && locale != "POSIX") {
        const std::string languages = read("LANGUAGE");
        std::size_t start = 0;
        // The `<=` also reads the piece after the last colon. An unset LANGUAGE yields one empty
        // piece, and a trailing colon yields one more. add skips empty pieces, so "de:fr:" gives
        // "de" and "fr".
        while (start <= languages.size()) {
            const auto end = std::min(languages.find(':', start), languages.size());
            add(languageIdentifierFromLocaleName(languages.substr(start, end - start)));
            start = end + 1;
        }
    }
    // With no locale variable set, currentLocale keeps its default "en", so the list always holds
    // at least one identifier.
    add(preferences.currentLocale);
    return preferences;
}

}  // namespace corvane
