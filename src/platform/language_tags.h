// Reading language identifiers ("en-US", "pt_BR", "zh-Hans", "spa") the way a locale library does:
// their language code, their region and their canonical identifier.
#pragma once

#include <optional>
#include <string>

namespace corvane {

// The two-letter language code when the language has one ("spa" and "es" both give "es"), else the
// code as written ("abc"); none when the identifier is no well-formed language tag or has no language.
// Underscores count as hyphens.
std::optional<std::string> languageCodeOf(const std::string& identifier);

// The region subtag in upper case ("en-us" gives "US"); empty when there is none.
std::string regionOf(const std::string& identifier);

// The identifier in canonical form with hyphens ("de_at" gives "de-AT"); none as for languageCodeOf.
std::optional<std::string> canonicalLanguageIdentifier(const std::string& identifier);

}  // namespace corvane
