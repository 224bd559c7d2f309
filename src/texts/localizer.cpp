/*
 * Builds a localizer from the chosen language's table followed by English, and answers a key by
 * asking those tables in order, falling back to the key itself.
 */
#include "texts/localizer.h"

#include "texts/language.h"

namespace corvane::texts {

Localizer::Localizer(std::vector<StringTable> tables) : tables_(std::move(tables)) {}

Localizer Localizer::forLanguages(const std::vector<std::string>& preferred,
                                  std::span<const EmbeddedStringTable> tables) {
    std::vector<std::string_view> available;
    for (const EmbeddedStringTable& table : tables) available.push_back(table.language);
    std::vector<std::string> order{chooseLanguage(preferred, available)};
    // When the chosen language is already English, it is not added a second time.
    if (order.front() != "en") order.emplace_back("en");

    std::vector<StringTable> chosen;
    // The outer loop follows the chosen order, so the user's table comes first whatever the
    // embedded order; a table that fails to parse is skipped, and its keys then resolve from
    // English.
    for (const std::string& language : order) {
        for (const EmbeddedStringTable& table : tables) {
            if (table.language != language) continue;
            if (auto parsed = StringTable::parse(table.json)) chosen.push_back(std::move(*parsed));
        }
    }
    return Localizer(std::move(chosen));
}

std::string Localizer::localizedString(std::string_view key) const {
    for (const StringTable& table : tables_) {
        if (const StringTableEntry* entry = table.find(key)) return entry->text;
    }
    return std::string(key);
}

}  // namespace corvane::texts
