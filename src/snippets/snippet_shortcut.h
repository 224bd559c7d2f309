// One recorded key combination: the custom shortcut of a snippet and the stored form of every global
// hot key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/json.h"

namespace corvane {

struct SnippetShortcut {
    // The key's character as recorded (one lower-case letter, digit or punctuation character).
    std::string key;
    // Modifier flags with the bit values of platform/modifiers.h; other bits are carried unchanged.
    std::uint64_t modifiersRawValue = 0;

    // Exact comparison of the key text (case matters) and of the raw modifiers.
    bool operator==(const SnippetShortcut&) const = default;

    JsonValue toJson() const;
    static SnippetShortcut fromJson(const JsonObjectReader& reader);
};

}  // namespace corvane

template <>
struct std::hash<corvane::SnippetShortcut> {
    std::size_t operator()(const corvane::SnippetShortcut& shortcut) const noexcept;
};
