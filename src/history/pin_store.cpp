/*
 * Reads and writes the pins kept in user defaults, turning DefaultsValue arrays and dictionaries
 * into the lists and date maps the history uses and back. Reads accept any stored shape: a list
 * with a non-text element reads as empty, and a date map keeps only its numeric entries. Dates are
 * stored as seconds since 1970. Each save replaces the whole value under its key;
 * saveSmartFolderPinnedTexts first reads the current folder dictionary so other folders' lists
 * survive.
 */
#include "history/pin_store.h"

#include <algorithm>

namespace corvane {
namespace {

// All or nothing: one non-string element, as in ["a", 3], makes the whole list nothing.
std::optional<std::vector<std::string>> stringList(const DefaultsValue& value) {
    const auto* array = value.asArray();
    if (!array) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *array) {
        const auto* s = element.asString();
        if (!s) return std::nullopt;
        out.push_back(*s);
    }
    return out;
}

// A map of numbers (seconds since 1970) by key; entries that are not numbers are skipped.
PinExpirations dateMap(const DefaultsValue::Dictionary& dict) {
    PinExpirations out;
    for (const auto& [key, value] : dict) {
        // Booleans and strings are skipped even where coerceDouble would give a number for them;
        // only numeric values become dates.
        if (value.kind() == DefaultsValue::Kind::Bool) continue;
        if (auto seconds = coerceDouble(value); seconds && value.kind() != DefaultsValue::Kind::String)
            out[key] = Date::fromSecondsSince1970(*seconds);
    }
    return out;
}

DefaultsValue::Dictionary storedDateMap(const PinExpirations& dates) {
    DefaultsValue::Dictionary dict;
    for (const auto& [key, date] : dates) dict[key] = DefaultsValue(date.secondsSince1970());
    return dict;
}

DefaultsValue stringArray(const std::vector<std::string>& texts) {
    DefaultsValue::Array array;
    array.reserve(texts.size());
    for (const auto& t : texts) array.emplace_back(t);
    return DefaultsValue(std::move(array));
}

}  // namespace

std::vector<std::string> PinStore::loadPinnedTexts() const {
    // An absent or wrongly shaped value reads as an empty list.
    return defaults_.optionalStringArray(kPinnedTextsKey).value_or(std::vector<std::string>{});
}

void PinStore::savePinnedTexts(const std::vector<std::string>& texts) {
    defaults_.set(kPinnedTextsKey, stringArray(texts));
}

PinExpirations PinStore::loadPinExpirations() const {
    auto dict = defaults_.optionalDictionary(kPinExpirationsKey);
    // A value that is not a dictionary reads as no expirations.
    return dict ? dateMap(*dict) : PinExpirations{};
}

void PinStore::savePinExpirations(const PinExpirations& dates) {
    defaults_.set(kPinExpirationsKey, DefaultsValue(storedDateMap(dates)));
}

FolderPinExpirations PinStore::loadSmartFolderPinExpirations() const {
    FolderPinExpirations out;
    auto dict = defaults_.optionalDictionary(kFolderPinExpirationsKey);
    if (!dict) return out;
    for (const auto& [kind, value] : *dict)
        if (const auto* inner = value.asDictionary()) out[kind] = dateMap(*inner);
    return out;
}

void PinStore::saveSmartFolderPinExpirations(const FolderPinExpirations& dates) {
    DefaultsValue::Dictionary dict;
    for (const auto& [kind, map] : dates) dict[kind] = DefaultsValue(storedDateMap(map));
    defaults_.set(kFolderPinExpirationsKey, DefaultsValue(std::move(dict)));
}

std::vector<std::string> PinStore::smartFolderPinnedTextList(SmartFolderKind kind) const {
    auto dict = defaults_.optionalDictionary(kFolderPinnedTextsKey);
    if (!dict) return {};
    auto it = dict->find(std::string(rawValue(kind)));
    if (it == dict->end()) return {};
    return stringList(it->second).value_or(std::vector<std::string>{});
}

StorageKeySet PinStore::smartFolderPinnedTexts(SmartFolderKind kind) const {
    StorageKeySet set;
    // The folder's pinned set is the union of its pin list and every key with a timed-pin date in
    // that folder; a key in both appears once.
    for (auto& t : smartFolderPinnedTextList(kind)) set.insert(std::move(t));
    auto dates = loadSmartFolderPinExpirations();
    if (auto it = dates.find(std::string(rawValue(kind))); it != dates.end())
        for (const auto& [key, date] : it->second) set.insert(key);
    return set;
}

void PinStore::saveSmartFolderPinnedTexts(const StorageKeySet& texts, SmartFolderKind kind) {
    DefaultsValue::Dictionary dict =
        defaults_.optionalDictionary(kFolderPinnedTextsKey).value_or(DefaultsValue::Dictionary{});
    const std::string raw(rawValue(kind));
    // An empty set removes the folder's entry rather than storing an empty list.
    if (texts.empty()) {
        dict.erase(raw);
    } else {
        std::vector<std::string> sorted(texts.begin(), texts.end());
        std::sort(sorted.begin(), sorted.end());  // any order is valid; sorted keeps the file stable
        dict[raw] = stringArray(sorted);
    }
    defaults_.set(kFolderPinnedTextsKey, DefaultsValue(std::move(dict)));
}

}  // namespace corvane
