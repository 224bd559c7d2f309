/*
 * Parses each identifier into an ICU locale through one shared helper and takes its language,
 * country or full name, so all three functions turn down the same inputs.
 */
#include "platform/language_tags.h"

#include <unicode/locid.h>

#include <algorithm>

namespace corvane {
namespace {

std::optional<icu::Locale> parseTag(std::string identifier) {
    // Underscores become hyphens first, since forLanguageTag reads BCP 47 form: "pt_BR" is parsed
    // as "pt-BR".
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    if (identifier.empty()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    auto locale = icu::Locale::forLanguageTag(identifier, status);
    // A parse that leaves no language subtag counts as a failure, so a tag with only a region
    // gives none.
    if (U_FAILURE(status) || locale.isBogus() || std::string(locale.getLanguage()).empty())
        return std::nullopt;
    return locale;
}

}  // namespace

std::optional<std::string> languageCodeOf(const std::string& identifier) {
    auto locale = parseTag(identifier);
    if (!locale) return std::nullopt;
    return std::string(locale->getLanguage());
}

std::string regionOf(const std::string& identifier) {
    auto locale = parseTag(identifier);
    return locale ? std::string(locale->getCountry()) : std::string();
}

std::optional<std::string> canonicalLanguageIdentifier(const std::string& identifier) {
    auto locale = parseTag(identifier);
    if (!locale) return std::nullopt;
    std::string name = locale->getName();
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

}  // namespace corvane
