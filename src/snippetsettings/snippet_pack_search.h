// Whether a pack's title or description contains the search text: ignoring case, in the user's
// locale, accents significant (a dotted capital İ matches "i" under a Turkish locale).
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `query` is matched literally; an empty query is contained in every text. `locale` is an ICU locale
// name ("tr_TR"); empty takes the process's default locale, where a C or POSIX one matches as English
// does (see collationLocale).
bool localizedTextContains(std::string_view text, std::string_view query, const std::string& locale = {});

}  // namespace corvane
