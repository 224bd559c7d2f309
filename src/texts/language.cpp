/*
 * Turns the locale environment variables into an ordered list of language codes and picks one that
 * has a table. preferredLanguages reads the variables in priority order through an injectable
 * reader, splits colon-separated lists, and lets addLocale normalise each item into "ll_RR" then
 * "ll", keeping the first occurrence of each code.
 */
#include "texts/language.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::texts {
namespace {

constexpr std::string_view kEnglish = "en";

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void addOnce(std::vector<std::string>& list, std::string value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

// Adds the languages of one locale name such as "de_DE.UTF-8@euro", "pt-BR" or "C".
void addLocale(std::string_view locale, std::vector<std::string>& out) {
    // Drops codeset and modifier: "de_DE.UTF-8@euro" becomes "de_DE"; with neither present, substr
    // keeps the whole name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") {
        addOnce(out, std::string(kEnglish));
        return;
    }
    auto separator = locale.find_first_of("_-");
    std::string_view language = locale.substr(0, separator);
    // An item whose language part is empty or not all letters adds nothing, for example "" from
    // "::" or "_DE".
    if (language.empty() || !std::all_of(language.begin(), language.end(), isAsciiLetter)) return;
    std::string code;
    std::transform(language.begin(), language.end(), std::back_inserter(code), asciiLower);
    if (separator != std::string_view::npos) {
        std::string_view region = locale.substr(separator + 1);
        // A region that is not all letters, as in "es_419", is dropped, but "es" is still added
        // below.
        if (!region.empty() && std::all_of(region.begin(), region.end(), isAsciiLetter)) {
            std::string withRegion = code + "_";
            std::transform(region.begin(), region.end(), std::back_inserter(withRegion), asciiUpper);
            addOnce(out, std::move(withRegion));
        }
    }
    // Adding the region form first puts "pt_BR" before "pt"; with addOnce, "pt_BR:pt_PT" gives
    // pt_BR, pt, pt_PT.
    addOnce(out, std::move(code));
}

}  // namespace

EnvironmentReader processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::vector<std::string> preferredLanguages(const EnvironmentReader& environment) {
    for (std::string_view name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = environment(name);
        // Only an unset or empty variable passes to the next one; a set value whose items are all
        // refused, such as LANGUAGE="123", returns an empty list even when LANG is set.
        if (!value || value->empty()) continue;
        std::vector<std::string> languages;
        std::string_view rest = *value;
        while (true) {
            auto colon = rest.find(':');
            addLocale(rest.substr(0, colon), languages);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return languages;
    }
    return {};
}

std::string chooseLanguage(const std::vector<std::string>& preferred,
                           std::span<const std::string_view> available) {
    for (const std::string& language : preferred) {
        if (std::find(available.begin(), available.end(), language) != available.end()) return language;
    }
    // English is returned even when the available list holds no "en" table.
    return std::string(kEnglish);
}

}  // namespace corvane::texts
