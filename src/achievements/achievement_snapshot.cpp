/*
 * Writes and reads the snapshot's JSON form. encoded() builds the text by hand in a fixed key
 * order and uses the shared codec only for keys, escaped strings and dates. decode() parses
 * through the codec, then requires every counter, both sets and the stamp map, each with the right
 * type. The kCounters table drives both directions for the twelve integer counters, so a counter
 * added to the struct is stored only once it has a row there. saturatingAdd is the overflow-safe
 * increment the store applies to every counter.
 */
#include "achievements/achievement_snapshot.h"

#include <algorithm>
#include <limits>

#include "base/json_fields.h"

namespace corvane {
namespace {

using Counter = std::int64_t CorvaneAchievementSnapshot::*;

// Pairs a JSON key with a pointer to the member it fills, so encode and decode loop over one table
// instead of naming each counter.
struct CounterKey {
    const char* key;
    Counter field;
};

// The encoder writes keys in exactly this order, which follows the struct's declaration. The
// decoder looks each key up by name, so its order there does not matter.
constexpr CounterKey kCounters[] = {
    {"clipsCaptured", &CorvaneAchievementSnapshot::clipsCaptured},
    {"pastes", &CorvaneAchievementSnapshot::pastes},
    {"plainTextPastes", &CorvaneAchievementSnapshot::plainTextPastes},
    {"richPastes", &CorvaneAchievementSnapshot::richPastes},
    {"charactersPasted", &CorvaneAchievementSnapshot::charactersPasted},
    {"appendCopies", &CorvaneAchievementSnapshot::appendCopies},
    {"translations", &CorvaneAchievementSnapshot::translations},
    {"snippetsCreated", &CorvaneAchievementSnapshot::snippetsCreated},
    {"pins", &CorvaneAchievementSnapshot::pins},
    {"smartFolderPastes", &CorvaneAchievementSnapshot::smartFolderPastes},
    {"menuOpens", &CorvaneAchievementSnapshot::menuOpens},
    {"longestClip", &CorvaneAchievementSnapshot::longestClip},
};

// One scalar in the shared codec's spelling (its escaping of strings, its shortest doubles).
std::string scalar(const JsonValue& value) {
    return encodeJson(value);
}

// A string the codec would write unchanged between quotes is appended directly; any other goes through
// the codec. Day keys and application identifiers are nearly always the first kind, and there are
// thousands of them in a long-used snapshot.
void appendString(std::string& out, const std::string& value) {
    // Only printable ASCII other than quote, backslash and slash counts as plain. A control byte,
    // a non-ASCII byte or any of those three sends the whole string through the codec, so its
    // spelling matches the codec's.
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '/';
    });
    if (!plain) {
        out += scalar(value);
        return;
    }
    out += '"';
    out += value;
    out += '"';
}

// A std::set iterates in sorted order without duplicates, so the array comes out sorted and
// unique. An empty set writes the key with [].
void appendSet(std::string& out, const char* key, const std::set<std::string>& values) {
    out += scalar(key);
    out += ":[";
    bool first = true;
    for (const auto& value : values) {
        if (!first) out += ',';
        first = false;
        appendString(out, value);
    }
    out += ']';
}

// A non-array, or any element that is not a string, rejects the whole set. Duplicate strings in
// the input collapse into one member.
std::optional<std::set<std::string>> readSet(const JsonValue& value) {
    if (!value.is_array()) return std::nullopt;
    std::set<std::string> out;
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        out.insert(element.get<std::string>());
    }
    return out;
}

}  // namespace

// Comparing against kMax − delta avoids forming the overflowing sum; that subtraction is itself
// safe because delta is positive here. For example, value kMax − 1 plus delta 5 gives kMax.
std::int64_t saturatingAdd(std::int64_t value, std::int64_t delta) {
    if (delta <= 0) return value;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    return value > kMax - delta ? kMax : value + delta;
}

std::optional<std::string> CorvaneAchievementSnapshot::encoded() const {
    std::string out = "{";
    // One allocation for a snapshot of years of use: its day keys and identifiers dominate its size.
    std::size_t estimate = 512 + unlockedAt.size() * 48;
    for (const auto& value : sourceBundleIDs) estimate += value.size() + 3;
    for (const auto& value : activeDayKeys) estimate += value.size() + 3;
    out.reserve(estimate);
    for (const auto& counter : kCounters) {
        out += scalar(counter.key);
        out += ':';
        // Plain decimal, negatives included, which decode reads back as a JSON integer.
        out += std::to_string(this->*counter.field);
        out += ',';
    }
    appendSet(out, "sourceBundleIDs", sourceBundleIDs);
    out += ',';
    appendSet(out, "activeDayKeys", activeDayKeys);
    out += ',';
    out += scalar("unlockedAt");
    out += ":{";
    bool first = true;
    for (const auto& [id, date] : unlockedAt) {
        if (!first) out += ',';
        first = false;
        out += scalar(id);
        out += ':';
        // Only a stamp can make encoding fail. The partial text is then dropped and nothing is
        // returned.
        try {
            out += scalar(jsonDate(date));
        } catch (const JsonEncodeError&) {
            return std::nullopt;
        }
    }
    out += "}}";
    return out;
}

std::optional<CorvaneAchievementSnapshot> CorvaneAchievementSnapshot::decode(std::string_view bytes) {
    auto document = decodeJson(bytes);
    // Rejects malformed text and any top-level value other than an object.
    if (!document || !document->is_object()) return std::nullopt;
    const JsonValue& object = *document;
    CorvaneAchievementSnapshot snapshot;
    for (const auto& counter : kCounters) {
        auto it = object.find(counter.key);
        if (it == object.end()) return std::nullopt;
        // Integers only: a counter written as 3.0, "3" or a number beyond the 64-bit range is damage.
        if (it->is_number_unsigned()) {
            // Checked before the signed case, because an unsigned value above the int64 maximum,
            // such as 9223372036854775808, cannot be held and rejects the snapshot.
            auto n = it->get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            snapshot.*counter.field = static_cast<std::int64_t>(n);
        } else if (it->is_number_integer()) {
            snapshot.*counter.field = it->get<std::int64_t>();
        } else {
            return std::nullopt;
        }
    }
    auto sources = object.find("sourceBundleIDs");
    auto days = object.find("activeDayKeys");
    auto stamps = object.find("unlockedAt");
    // Any missing key rejects the snapshot. Keys besides these fifteen are never looked up, so
    // they are ignored.
    if (sources == object.end() || days == object.end() || stamps == object.end()) return std::nullopt;
    auto sourceSet = readSet(*sources);
    auto daySet = readSet(*days);
    if (!sourceSet || !daySet || !stamps->is_object()) return std::nullopt;
    snapshot.sourceBundleIDs = std::move(*sourceSet);
    snapshot.activeDayKeys = std::move(*daySet);
    // Each stamp must convert through dateFromJson; a single bad stamp rejects the whole snapshot,
    // not just that entry.
    for (auto it = stamps->begin(); it != stamps->end(); ++it) {
        auto date = dateFromJson(it.value());
        if (!date) return std::nullopt;
        snapshot.unlockedAt[it.key()] = *date;
    }
    return snapshot;
}

}  // namespace corvane
