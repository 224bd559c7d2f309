// Texts of the cases of enumerations that other subsystems own, found by each case's stable raw
// value, so that the catalogue depends on none of them. None for a value that names no case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::texts {

// SmartFolderKind, by raw value ("screenshots" … "ipAddresses").
std::optional<std::string> smartFolderTitle(std::string_view kind);
std::optional<std::string> smartFolderDescription(std::string_view kind);

// A row of the achievement table, by its id ("first-serving" … "babel-tower").
std::optional<std::string> achievementName(std::string_view id);
std::optional<std::string> achievementSummary(std::string_view id);

// SnippetPack, by raw value ("asciiMoods" … "dividers").
std::optional<std::string> snippetPackTitle(std::string_view pack);
std::optional<std::string> snippetPackDescription(std::string_view pack);

// TranslationTargetLanguage, by its code ("en", "es", "de", "fr", "ja", "ru").
std::optional<std::string> translationLanguageName(std::string_view code);

// HeroIconSetOption, by raw value ("classic", "corvane", "antico", "ascii").
std::optional<std::string> heroIconSetName(std::string_view set);

// MenuBarIconOption, by raw value ("corvane", "system", "clipboardText", "clipboardBadge",
// "bubble", "bolt").
std::optional<std::string> menuBarIconName(std::string_view icon);

}  // namespace corvane::texts
