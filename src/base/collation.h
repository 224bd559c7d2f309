// The locale that comparisons shown to the user (case- or accent-insensitive matching, sorting) are made
// in, so that they give the same answers whatever locale environment the process was started with.
#pragma once

#include <unicode/locid.h>

#include <string>

namespace corvane {

// The ICU locale to make a collator in for `localeID` (an ICU locale name such as "tr_TR"; empty takes
// the process's default). A language keeps its own rules (Turkish dotted and dotless i, Swedish å after
// z). The locale a C or POSIX environment gives (en_US_POSIX) is no language: its rules order and match
// by code point, where letter case counts at every strength; it, like the root, gives the root rules,
// the ones an English locale uses.
icu::Locale collationLocale(const std::string& localeID = {});

}  // namespace corvane
